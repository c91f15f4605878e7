// The translation unit that builds a set of precompiled headers.
