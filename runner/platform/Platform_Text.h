// Small text helpers: "#" line breaks, trimming, and the parts of a file name.
#pragma once

// Rewrites "#" as a carriage return and "\#" as a plain "#", in place; answers the number of
// characters (UTF-8 sequences) in the converted text; 0 for null or empty.
int Text_ConvertHashNewlines(char* text);
// Frees *holder and stores a new copy of text without leading and trailing blanks (bytes that,
// read as signed, are below 33: space, control characters and every byte from 128 up). Null text
// leaves *holder null.
void Text_TrimInto(char** holder, const char* text);

// The parts of a file name, each a new MemoryManager block the caller frees. The last "\" is the
// separator when the path has one, otherwise the last "/". A null path counts as empty.
char* Filename_Dir(const char* path);    // before the separator; "" without one or at 0
char* Filename_Name(const char* path);   // after the separator, or the whole path
char* Filename_Ext(const char* path);    // from the last "." on, or ""
char* Filename_Drive(const char* path);  // the whole path: no drive letters here

// A new MemoryManager block holding the first n bytes of text and a terminator.
char* Text_CopyN(const char* text, unsigned long n);
