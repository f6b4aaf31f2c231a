#pragma once

// The order editor's side of the busy-button protocol, for the price-list windows that its "Listino" button
// opens (the ordering grid and the consultation). While one of them is open the editor is disabled and its
// "Listino" button shows "Attendere" on yellow; the price-list window undoes both. Each function acts only
// when the editor is open, and never opens it.
namespace brex::orders {

// Gives the editor's "Listino" button back its caption and normal colour, repainted at once.
void restoreEditorListinoButton();

// Makes the editor usable again.
void enableEditor();

} // namespace brex::orders
