// A window module built against a library that lacks one of its functions, as a module left
// over from another version of SDL would be: the function named here is in no library.
extern "C" int lotto_test_function_no_library_has();

extern "C" [[gnu::visibility("default")]] int lotto_window_play() {
  return lotto_test_function_no_library_has();
}
