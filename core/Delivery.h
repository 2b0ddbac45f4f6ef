#pragma once

namespace core {

namespace detail {
// Off until the main window's start step: modules are built with delivery off. Inline, because
// every firing and every read asks for it.
inline bool gDelivery = false;
}  // namespace detail

// The program-wide event delivery switch: off while modules are built and from the moment the
// main window starts closing. While off, firing does nothing and connected reads give NULL.
inline bool deliveryOn() {
    return detail::gDelivery;
}
inline void setDelivery(bool on) {
    detail::gDelivery = on;
}

// Sets the switch for a scope and puts the previous state back at its end.
class DeliveryScope {
public:
    explicit DeliveryScope(bool on) : previous_(deliveryOn()) { setDelivery(on); }
    ~DeliveryScope() { setDelivery(previous_); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    bool previous_;
};

}  // namespace core
