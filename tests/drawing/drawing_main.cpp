/*
 * Runs the board drawing and hostile-name test classes together in one test executable.
 */
#include "qt_test_main.h"

int run_board_drawing_tests(int argc, char** argv);
int run_hostile_names_drawing_tests(int argc, char** argv);

int main(int argc, char** argv) {
    return qf::testing::run_test_classes(argc, argv, {run_board_drawing_tests, run_hostile_names_drawing_tests});
}
