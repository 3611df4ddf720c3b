// The first load of an input format in the second build of the object
// library: the workloads of format_load_bench.cpp on the second build's
// database sessions and format loaders.
#define ZQ_BENCH_SECOND_BUILD 1
#include "format_load_bench.cpp"
