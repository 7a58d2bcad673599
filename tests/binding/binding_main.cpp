/*
 * Runs the binding-events and accessibility test suites through one shared test entry point.
 */
#include "qt_test_main.h"

int run_binding_events_tests(int argc, char** argv);
int run_accessibility_tests(int argc, char** argv);

int main(int argc, char** argv) {
    return qf::testing::run_test_classes(argc, argv, {run_binding_events_tests, run_accessibility_tests});
}
