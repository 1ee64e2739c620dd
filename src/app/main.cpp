#include "app/HeadlessRunner.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Until the desktop window exists, every start plays the headless runner.
    return runHeadless(args, std::cout, std::cerr);
}
