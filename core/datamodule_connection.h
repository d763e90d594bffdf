#pragma once
// The connection side of the library data module: the host's hand-over of
// its connection parameters through ORVEX.ORVEX_SESSION, the parameter swap
// of DBSync, the after-connect steps of Database1, and the current company.
#include <string>

#include "platform/db/database.h"
#include "platform/db/stringlist.h"

namespace orvex {

// Reads the hand-over rows ("*BDE*" + parameter name, in N_VALUE order) as
// "name=value" lines, each followed by a line break, and deletes every
// hand-over row. Runs on "Data_Base"; failures propagate.
std::string RetornaParametrosBDE();

// The active language of a parameter list: LANGUAGE as an integer, 1 when
// it is missing or not an integer (numbers outside 1..3 pass unchanged).
int IdiomaDosParametros(const StringList& params);

// DBSync's swap, with database1 already on the host's handle: reads the
// hand-over, lets the handle go, replaces the whole parameter list, adopts
// the handle again, and returns the language to activate. When the
// hand-over fails nothing changes and the failure propagates.
int TrocaParametrosHost(db::Database& database1);

// After-connect handler of Database1 (runs only when Database1 opens a
// connection itself, never on an adopted handle): sets the role, the NLS
// settings and the company of DEFAULT COMPANY (1 when missing or not a
// number) of the sender's parameter list.
void Database1AfterConnect(db::Database& sender);

// Sets the connection's current company.
void SetEmpresa(double empresa);

}  // namespace orvex
