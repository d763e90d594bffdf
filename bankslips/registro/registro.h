#pragma once
// Set-up of the bank-slip component, called by the library's load routine
// (never from static constructors, whose order the linker decides).
namespace orvex::bankslips {

// Builds the service field maps, then registers the bank classes by name.
// Repeating it does nothing.
void RegisterAll();
// Frees the field maps; the bank classes stay registered. Safe to repeat.
void UnregisterAll();

}  // namespace orvex::bankslips
