// A private header of low: only low and the tests include it.
