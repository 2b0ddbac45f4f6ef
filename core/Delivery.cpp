#include "core/Delivery.h"

namespace core {

namespace {
// Off until the main window's start step: modules are built with delivery off.
bool gDelivery = false;
}  // namespace

bool deliveryOn() {
    return gDelivery;
}

void setDelivery(bool on) {
    gDelivery = on;
}

}  // namespace core
