# Run-time options of the sanitizer build (sourced by scripts/sanitizer-checks.sh; source it before running
# anything in build-asan/ by hand).
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
