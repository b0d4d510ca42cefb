#pragma once
// Registers the opening procedures of the bank-account, cheque and card forms (menu items and the
// other forms' buttons call them by name).
void RegistraAberturasBanking();
