// The programs a test starts keep their user settings under the build tree, never among the
// settings of the user running the tests. ctest cannot carry this for the tests gtest
// discovers (of an environment list in their properties only the first entry is set), so
// the test program sets it before any test runs; a test that wants settings of its own sets
// XDG_CONFIG_HOME again.
#include <cstdlib>

namespace {

const bool settings_kept_apart = [] { return ::setenv("XDG_CONFIG_HOME", VORANTE_TEST_CONFIG_HOME, 1) == 0; }();

}  // namespace
