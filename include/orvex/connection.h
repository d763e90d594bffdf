/* The connection handle the host passes as DBSync's second argument: the
   address of this struct, which the host keeps alive while the library is
   loaded. The library never closes the connection it points to. */
#ifndef ORVEX_CONNECTION_H
#define ORVEX_CONNECTION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum orvex_connection_kind {
  /* handle is an ODBC SQLHDBC connected to the ERP's Oracle database */
  ORVEX_CONNECTION_ODBC = 1,
  /* handle is the host's orvex::db::Connection* on the embedded ERP database
     (the stand-in for Oracle of the demo and the tests); database_path names
     its file, for the connections the library opens of its own */
  ORVEX_CONNECTION_EMBEDDED = 2
};

typedef struct orvex_connection {
  uint32_t struct_size; /* sizeof(orvex_connection), for later growth */
  uint32_t kind;        /* enum orvex_connection_kind */
  void* handle;
  const char* database_path; /* embedded only; NULL otherwise */
} orvex_connection;

#ifdef __cplusplus
}
#endif

#endif
