#pragma once
// The library's export table: one line per export, with the ordinal the
// host's Windows build binds (a module-definition file is generated from
// it). A print export is added here when its layout exists.
//
// X(name, ordinal)
#define ORVEX_CORE_EXPORTS(X) \
  X(Ex_F_DigitacaoPedido, 4)  \
  X(DBSync, 43)               \
  X(LibExit, 44)

// X(name, ordinal, print procedure, host form class)
#define ORVEX_PRINT_EXPORTS(X)                                                                       \
  X(ex_impressao_guia_transito_pravena, 19, orvex::ImprimeGuiaTransitoPravena,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_pravena, 37, orvex::ImprimeCertificadoSanitarioPravena,        \
    orvex::TF_CertificadoInspecao)
