/*
 * The program entry, which hands the arguments to runCompiler.
 */
#include "app/CompileRun.h"

int main(int argc, char** argv) { return Kavo::runCompiler(argc, argv); }
