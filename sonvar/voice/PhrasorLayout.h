#pragma once
// The phrase player's component layout: its own 50 parameters, seven variation states and the
// event recorder. Built once for every phrase player and kept for the process.

namespace Sonvar {

class ComponentLayout;

/** Built under its own lock on first use (any thread); read-only afterwards. */
const ComponentLayout& phrasorComponentLayout();

} // namespace Sonvar
