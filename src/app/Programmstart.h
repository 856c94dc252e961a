#pragma once

#include <functional>

class TForm1;

// The whole program from its command line to the end of its event loop. `nachDemStart` runs
// once the main window is shown; the product passes nothing, the screenshot launcher its
// test hooks.
int velmorStarten(int argc, char* argv[], const std::function<void(TForm1&)>& nachDemStart = {});
