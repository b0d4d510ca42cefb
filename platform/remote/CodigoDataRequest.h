#pragma once
// The integer codes of DataRequest that every provider of the application server understands and
// the client sends: one definition for both sides of the wire.
enum CodigoDataRequest : int {
    drPegaSql = 0,         // the provider's SQL text
    drIniciaTransacao = 1, // start a transaction on the connection
    drCommit = 2,
    drRollBack = 3,
    drFimTransacao = 4,    // commit when a transaction is open
    drPegaUltimoSql = 5    // the access plan of the last prepared statement
};

// The one request that is not a code: the mail account provider (dspContaEmail) sends a composed
// message through the common configuration's account, whose password stays on the server. The
// request is a list: this text, then the To, CC and BCC address lists, then the composed message.
inline constexpr char kEnviaPelaContaComumEmail[] = "EnviaPelaContaComum";

// The authorisation by another user of an operation the connection's user may not do
// (dspAutorizacaoOperacao): lists of this text and its arguments.
// [kConfereAutorizante, name, password] -> the authorising user's key (refused: an error).
inline constexpr char kConfereAutorizante[] = "ConfereAutorizante";
// [kAutorizaOperacao, form's internal name, kind of right 0..4] -> true when allowed.
inline constexpr char kAutorizaOperacao[] = "AutorizaOperacao";
// [kEncerraAutorizacao] -> the operation authorised is over.
inline constexpr char kEncerraAutorizacao[] = "EncerraAutorizacao";

// The record of a boleto that went out by e-mail (dspEnvioEmailBoleto of the emission module):
// [kRegistraEnvioEmailBoleto, boleto's key, the addresses it was sent to, "S" when the desktop's
// mail program took it (its own send out of sight), "N" or absent when the mail server accepted
// it] -> the record's key. The server takes the company from the boleto and the user from the
// connection.
inline constexpr char kRegistraEnvioEmailBoleto[] = "RegistraEnvioEmailBoleto";
