#pragma once
// The library's export table: one line per export, with the ordinal the
// host's Windows build binds (a module-definition file is generated from
// it). A print export is added here when its layout exists.
//
// Exports written by hand in exports.cpp (each declared in the public
// orvex/exports.h), X(name, ordinal)
#define ORVEX_CORE_EXPORTS(X) \
X(Ex_F_DigitacaoPedido, 4)  \
  X(DBSync, 43)               \
  X(LibExit, 44)

// Exports generated in exports.cpp, with their public declarations, the
// .def file and the version script: X(name, ordinal, print procedure, host
// form class)
#define ORVEX_PRINT_EXPORTS(X)                                                                       \
  X(ex_ImpressaoGuiaTransitoPravenaVarzel, 17, orvex::ImprimeGuiaTransitoPravenaVarzel,              \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_pravena_olmeda, 18, orvex::ImprimeGuiaTransitoPravenaOlmeda,          \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_pravena, 19, orvex::ImprimeGuiaTransitoPravena,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_mirtova, 23, orvex::ImprimeGuiaTransitoMirtova,                       \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_belmira, 28, orvex::ImprimeCertificadoSanitarioBelmira,       \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_sorelha, 30, orvex::ImprimeCertificadoSanitarioSorelha,       \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_ImpressaoCertificadoSanitarioPravenaVarzel, 34,                                               \
    orvex::ImprimeCertificadoSanitarioPravenaVarzel, orvex::TF_CertificadoInspecao)                  \
  X(ex_impressao_certificado_sanitario_pravena_cabrite, 35,                                          \
    orvex::ImprimeCertificadoSanitarioPravenaCabrite, orvex::TF_CertificadoInspecao)                 \
  X(ex_impressao_certificado_sanitario_pravena_olmeda, 36,                                           \
    orvex::ImprimeCertificadoSanitarioPravenaOlmeda, orvex::TF_CertificadoInspecao)                  \
  X(ex_impressao_certificado_sanitario_pravena, 37, orvex::ImprimeCertificadoSanitarioPravena,        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_corumel, 41, orvex::ImprimeCertificadoSanitarioCorumel,        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_lusvera, 20, orvex::ImprimeGuiaTransitoLusvera,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_ostival, 33, orvex::ImprimeCertificadoSanitarioOstival,        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_ostival_drava, 32,                                            \
    orvex::ImprimeCertificadoSanitarioOstivalDrava, orvex::TF_CertificadoInspecao)                   \
  X(ex_impressao_certificado_sanitario_marbesk, 31, orvex::ImprimeCertificadoSanitarioMarbesk,        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_ostival, 15, orvex::ImprimeGuiaTransitoOstival,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_ostival_drava, 14, orvex::ImprimeGuiaTransitoOstivalDrava,             \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_trevalo, 16, orvex::ImprimeGuiaTransitoTrevalo,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_teslar, 38,                                                  \
    orvex::ImprimeCertificadoSanitarioTeslar, orvex::TF_CertificadoInspecao)                        \
  X(ex_ImpressaoGuiaTransitoTeslar, 21,                                                             \
    orvex::ImprimeGuiaTransitoTeslar, orvex::TF_CertificadoInspecao)                                \
  X(ex_impressao_certificado_sanitario_halvorn, 7,                                                  \
    orvex::ImprimeCertificadoSanitarioHalvorn, orvex::TF_CertificadoInspecao)                       \
  X(ex_impressao_certificado_sanitario_kwz_alimentos, 5,                                            \
    orvex::ImprimeCertificadoSanitarioKwzAlimentos, orvex::TF_CertificadoInspecao)                  \
  X(ex_impressao_certificado_sanitario_ventaro, 29,                                                 \
    orvex::ImprimeCertificadoSanitarioVentaro, orvex::TF_CertificadoInspecao)                       \
  X(ex_impressao_guia_transito_ventaro, 10,                                                         \
    orvex::ImprimeGuiaTransitoVentaro, orvex::TF_CertificadoInspecao)                               \
  X(ex_impressao_guia_transito_halvorn, 8,                                                          \
    orvex::ImprimeGuiaTransitoHalvorn, orvex::TF_CertificadoInspecao)                               \
  X(ex_impressao_guia_transito_kwz_alimentos, 6,                                                    \
    orvex::ImprimeGuiaTransitoKwzAlimentos, orvex::TF_CertificadoInspecao)                          \
  X(ex_impressao_guia_transito_corumel, 25, orvex::ImprimeGuiaTransitoCorumel,                        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_corumelnorte, 24, orvex::ImprimeGuiaTransitoCorumelNorte,              \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_corumelnorte, 40,                                            \
    orvex::ImprimeCertificadoSanitarioCorumelNorte, orvex::TF_CertificadoInspecao)                   \
  X(ex_impressao_guia_transito_valdrindrin, 22, orvex::ImprimeGuiaTransitoValdrin,                    \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_certificado_sanitario_valdrin, 39, orvex::ImprimeCertificadoSanitarioValdrin,        \
    orvex::TF_CertificadoInspecao)                                                                   \
  X(ex_impressao_guia_transito_ismenta_feldora, 12,                                                 \
    orvex::ImprimeGuiaTransitoIsmentaFeldora, orvex::TF_CertificadoInspecao)                        \
  X(ex_ImpressaoGuiaTransitoIsmenta, 13,                                                            \
    orvex::ImprimeGuiaTransitoIsmenta, orvex::TF_CertificadoInspecao)                               \
  X(ex_impressao_guia_transito_cravino, 9,                                                          \
    orvex::ImprimeGuiaTransitoCravino, orvex::TF_CertificadoInspecao)                               \
  X(ex_impressao_certificado_sanitario_cravino, 27,                                                 \
    orvex::ImprimeCertificadoSanitarioCravino, orvex::TF_CertificadoInspecao)                       \
  X(ex_impressao_guia_transito_varzel, 11,                                                          \
    orvex::ImprimeGuiaTransitoVarzel, orvex::TF_CertificadoInspecao)                                \
  X(ex_impressao_certificado_sanitario_avulso_valdrin, 42,                                           \
    orvex::ImprimeCertificadoSanitarioAvulsoValdrin, orvex::TF_CertificadoInspecaoAvulsa)            \
  X(ex_impressao_guia_transito_avulso_valdrin, 26, orvex::ImprimeGuiaTransitoAvulsoValdrin,           \
    orvex::TF_CertificadoInspecaoAvulsa)
