#pragma once
// Hands the embedded backend's anonymous blocks to the interpreter.
namespace orvex::db::plsql {

// Registers the block runner for every embedded connection. Called
// explicitly by the library's load routine and by tests; idempotent.
void RegisterEmbeddedBlockRunner();

}  // namespace orvex::db::plsql
