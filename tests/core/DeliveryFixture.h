#pragma once

#include <gtest/gtest.h>

#include "core/Delivery.h"

namespace core {

// Delivery starts off, as while modules are built; these tests run as after the start step.
class DeliveryOn : public ::testing::Test {
protected:
    DeliveryScope delivery_{true};
};

}  // namespace core
