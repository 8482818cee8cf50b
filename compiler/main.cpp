/*
 * Hands the command line to run_compiler; if that returns, the exit status is 0.
 */
#include "compiler/driver.h"

int main(int argc, char** argv) {
    quill::run_compiler(argc, argv);
}
