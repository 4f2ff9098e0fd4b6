// The "File.." family: INI builtins, text and binary files, the file system and file names.
#pragma once
#include <cstdint>

struct RValue;

// Registers the family's builtins in their fixed order (INI, text files, single files, binary
// files, file system and names).
void Function_File_Register();
// The parts of the family, called by Function_File_Register.
void Function_Ini_Register();
void Function_TextFile_Register();
void Function_Http_Register();
void Function_Json_Register();
void Function_Archive_Register();

// End of the game: the INI still open and the text files still open are let go unsaved (their
// changes reach a file only when the game closes them), binary files are closed as file_bin_close
// closes them.
void Function_File_GameEnd();
void Function_Ini_GameEnd();
void Function_TextFile_GameEnd();

// Typed cores of the INI builtins for compiled code.
void F_IniOpen(const char* fileName);
void F_IniOpenFromString(const char* text);
// The current INI's text as a new memory-manager block that the caller frees (null when none is
// open); the INI is written back when dirty and named, then closed.
char* F_IniClose();
double F_IniReadReal(const char* section, const char* key, double def);
void F_IniWriteReal(const char* section, const char* key, double value);
