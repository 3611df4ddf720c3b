// Compiled only to produce the precompiled headers that every library and
// test program shares (see ZQArea.cmake).
