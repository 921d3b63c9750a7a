#pragma once

class Control;

// Input through the accessibility interface, as screen readers and UI
// automation send it over the accessibility bus: a modal window blocks the
// mouse and the keys of the windows behind it, but not this.
namespace bwtest {

// Presses a push button by its accessible press action and waits for the
// click it makes, which comes after the call. False when no click came, or
// when it came inside the call.
bool pressThroughAccessibility(Control* button);

} // namespace bwtest
