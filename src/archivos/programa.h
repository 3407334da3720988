#pragma once

// The folder that holds the program and its files: the executable's folder, or a temporary one
// in tests. Every file the program reads or writes lies in it.

#include <filesystem>
#include <string_view>

void Fija_Directorio_Programa(const std::filesystem::path&);
const std::filesystem::path& Directorio_Programa();

// The program directory joined with a file name.
std::filesystem::path Ruta_Programa(std::string_view nombre);
