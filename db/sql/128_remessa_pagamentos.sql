-- Payment identifiers of the payments remittance: every payable instalment ordered to the bank
-- gets the next number of this sequence, written as 8 digits, so the bank's answer names it.
CREATE SEQUENCE G_IDENTIFICADORPAGAMENTO;
