/*
 * Runs headless when "--headless" stands anywhere among the arguments, otherwise on the desktop;
 * the chosen runner's result becomes the exit code.
 */
#include "app/DesktopFrontend.h"
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--headless") != args.end())
        return runHeadless(args, std::cout, std::cerr);
    return runDesktop(args, std::cout, std::cerr);
}
