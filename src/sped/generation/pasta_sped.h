// Where a company's SPED files go: parameter 478 read as the generation writes the file and as the
// configuration check tries the folder, with the same refusals (EErroSped of geracao_sped.h).
#pragma once

#include <filesystem>
#include <string>

#include "foundation/date_time.h"

//! The folder under which the companies' SPED files go, as parameter 478 (`configurada`, as the ERP
//! keeps it) names it; when empty, the folder above the program's (a manual install's). EErroSped
//! naming the parameter and the remedy when it is a Windows path, not absolute, or a folder of the
//! system (the package's /usr for an empty parameter, /etc ...). The run and the configuration
//! check both take the folder from here.
std::filesystem::path PastaBaseDoSped(const std::string& configurada);
//! The company's own folder for the period starting on `inicio`: yyyy/yyyy-mm/Empresa_<codigo>
//! under PastaBaseDoSped(configurada).
std::filesystem::path PastaDoSped(const std::string& configurada, TDateTime inicio, int codigo_empresa);
