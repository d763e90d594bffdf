#pragma once
// The library's export table: one line per export, with the ordinal the
// host's Windows build binds (a module-definition file is generated from
// it). A print export is added here when its layout exists.
//
// Exports written by hand in exports.cpp (each declared in the public
// orvex/exports.h), X(name, ordinal)
#define ORVEX_CORE_EXPORTS(X) \
  X(DBSync, 43)               \
  X(LibExit, 44)

// Exports generated in exports.cpp, with their public declarations, the
// .def file and the version script: X(name, ordinal, print procedure, host
// form class)
#define ORVEX_PRINT_EXPORTS(X)                                                                       \
  X(ex_impressao_guia_transito_pravena, 19, orvex::ImprimeGuiaTransitoPravena,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_pravena, 37, orvex::ImprimeCertificadoSanitarioPravena,        \
    orvex::TF_CertificadoInspecao)
