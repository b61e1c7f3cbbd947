#pragma once
// The view hook, SetupApp::view, is declared with the state and defined by the page sources that
// are added to the nuvra_wizard library; this header is what those sources include.
#include "main/message.hpp"
#include "main/state.hpp"
#include "widget/element.hpp"
