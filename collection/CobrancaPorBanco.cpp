/*
 * Maps a bank code to its collection type and, through that type, answers questions about a wallet
 * without printing anything. The routines that need the bank's own rules build a local TCvBoleto,
 * set the type first, fill in the account and title, and ask the bank object for the result. That
 * boleto is dropped on return, so nothing is shared between calls. The check-digit routine lets
 * the bank's exceptions out, while the account check turns them into a message.
 */
#include "collection/CobrancaPorBanco.h"

#include "collection/BoletoTexto.h"
#include "collection/bancos/CvBancos.h"
#include "platform/core/Exceptions.h"

#include <QDate>
#include <algorithm>

using namespace Qt::StringLiterals;

TCvTipoCobranca TipoCobrancaPorBanco(int CodigoBanco) {
    switch (CodigoBanco) {
    case 1:
        return cobBancoDoBrasil;
    case 4:
        return cobBancoDoNordeste;
    case 8:
    case 33:
    case 353:
        return cobSantander;
    case 21:
        return cobBanestes;
    case 41:
        return cobBanrisul;
    case 70:
        return cobBRB;
    case 85:
        return cobBancoCECRED;
    case 104:
        return cobCaixaEconomica;
    case 237:
        return cobBradesco;
    case 320:
        return cobBicBanco;
    case 341:
        return cobItau;
    case 389:
        return cobBancoMercantil;
    case 399:
        return cobHSBC;
    case 422:
        return cobSafraBradesco;
    case 748:
        return cobSicred;
    case 756:
        return cobBancoob;
    default:
        return cobNenhum;
    }
}

QString TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira) {
    // "1", "01" and " 1 " all read as 1. Text that is no number reads as 0 and so takes the second
    // name, SR or CNR.
    const int codigo = Carteira.trimmed().toInt();
    switch (TipoCobranca) {
    case cobCaixaEconomica:
    case cobCaixaSicob:
        return codigo == 1 ? u"RG"_s : u"SR"_s;
    case cobHSBC:
        return codigo == 1 ? u"CSB"_s : u"CNR"_s;
    default:
        return Carteira;
    }
}

void TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira, QString& Texto) {
    Texto = TextoCarteiraBoleto(TipoCobranca, Carteira);
}

QString ModalidadeCarteira(int CodigoBanco, const QString& Carteira, const QString& Informada) {
    const TCvTipoCobranca tipo = TipoCobrancaPorBanco(CodigoBanco);
    // This test comes before the clerk's value is looked at, so a bank without a collection type
    // gets no modalidade even when one was set.
    if (tipo == cobNenhum) return {};
    if (!Informada.trimmed().isEmpty()) return Informada.trimmed();
    TCvBoleto boleto;
    boleto.Banco().SetTipoCobranca(tipo);
    return boleto.Banco().ModalidadeCarteira(Carteira);
}

QString CarteiraNaoSuportada(int CodigoBanco, const QString& Carteira) {
    if (TipoCobrancaPorBanco(CodigoBanco) == cobItau && CarteiraItauNaoSuportada(Carteira))
        return MensagemCarteiraItauNaoSuportada(Carteira);
    return {};
}

namespace {
// Removes just these six characters: "1234-5" becomes "12345". Letters and blanks stay in the
// text, which lets the digit checks on the account still find them.
QString SemSeparadores(QString s) {
    for (const QChar c : {'(', ')', '-', '_', ',', '.'})
        s.remove(c);
    return s;
}
} // namespace

void CalculaDigitoNossoNumero(int CodigoBanco, const QString& Agencia, const QString& DigitoAgencia,
                              const QString& Conta, const QString& DigitoConta, const QString& Carteira,
                              const QString& NossoNumero, const QString& IdentificacaoEmpresa,
                              TDateTime Emissao, TDateTime Vencimento, QString& Digito,
                              const QString& Modalidade) {
    TCvBoleto boleto;
    const TCvTipoCobranca tipo = TipoCobrancaPorBanco(CodigoBanco);
    boleto.Banco().SetTipoCobranca(tipo);
    TCvCedente& cedente = boleto.Cedente();
    cedente.SetAgencia(SemSeparadores(Agencia));
    cedente.AgenciaDigito = DigitoAgencia.isEmpty() ? u"0"_s : DigitoAgencia;
    cedente.SetConta(SemSeparadores(Conta));
    cedente.ContaDigito = DigitoConta;
    // The one company identification fills both fields, since banks differ in which of them they
    // read: convênio or beneficiary code.
    cedente.Convenio = IdentificacaoEmpresa;
    cedente.CodigoCedente = IdentificacaoEmpresa;
    // Resolved by the same rule as for the account check, so a value set on the wallet wins over
    // the bank's own.
    cedente.Modalidade = ModalidadeCarteira(CodigoBanco, Carteira, Modalidade);
    boleto.ListadeBoletosClear();
    TCvTitulo& titulo = boleto.CriarTituloNaLista();
    titulo.SetCarteira(TextoCarteiraBoleto(tipo, Carteira));
    // the dates as the printing fills them (document and processing date: the issue)
    titulo.DataDocumento = titulo.DataProcessamento = Emissao;
    titulo.SetVencimento(Vencimento);
    titulo.SetNossoNumero(NossoNumero);
    Digito = boleto.Banco().CalcDigitoNossoNumero(titulo);
}

// Goes from the cheap checks to the costly one and returns the first reason found, so the user
// sees one message at a time. The texts are tested before composing because a message can then
// name the very field at fault.
QString MotivoCobrancaNaoComponivel(const TContaCobranca& Conta) {
    const TCvTipoCobranca tipo = TipoCobrancaPorBanco(Conta.CodigoBanco);
    if (tipo == cobNenhum) return {};
    if (QString erro = CarteiraNaoSuportada(Conta.CodigoBanco, Conta.Carteira); !erro.isEmpty()) return erro;
    const auto soDigitos = [](const QString& t) {
        // QChar::isDigit also accepts digits of other scripts, hence the ASCII limit. An empty
        // text passes, as all_of is true for an empty range, so a blank field is left for the
        // bank's class to judge.
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    };
    // the bank's fields of the free field are numbers: a letter there gives no bar code at all
    const QString identificacao = Conta.IdentificacaoEmpresa.trimmed();
    if (!soDigitos(identificacao))
        return u"A Identificação Empresa \"%1\" da Conta Corrente %2 deve ter somente dígitos: é o convênio ou "
               "código do beneficiário no banco."_s
            .arg(identificacao, Conta.Conta);
    if (!soDigitos(SemSeparadores(Conta.Agencia)))
        return u"A Agência \"%1\" da Conta Corrente %2 deve ter somente dígitos."_s.arg(Conta.Agencia, Conta.Conta);
    if (!soDigitos(SemSeparadores(Conta.Conta)))
        return u"O Nº Conta \"%1\" deve ter somente dígitos."_s.arg(Conta.Conta);
    try {
        TCvBoleto boleto;
        boleto.Banco().SetTipoCobranca(tipo);
        TCvCedente& c = boleto.Cedente();
        c.SetAgencia(SemSeparadores(Conta.Agencia));
        c.AgenciaDigito = Conta.DigitoAgencia.isEmpty() ? u"0"_s : Conta.DigitoAgencia;
        c.SetConta(SemSeparadores(Conta.Conta));
        c.ContaDigito = Conta.DigitoConta;
        c.Convenio = Conta.IdentificacaoEmpresa;
        c.CodigoCedente = Conta.IdentificacaoEmpresa;
        c.Modalidade = ModalidadeCarteira(Conta.CodigoBanco, Conta.Carteira, Conta.Modalidade);
        TCvTitulo& t = boleto.CriarTituloNaLista();
        t.SetCarteira(TextoCarteiraBoleto(tipo, Conta.Carteira));
        // The date, number and value of this trial title are fixed samples, so the answer depends
        // on the account and wallet alone and not on the day it is asked.
        const TDateTime dia = FromQDate(QDate(2030, 1, 2));
        t.DataDocumento = t.DataProcessamento = dia;
        t.SetVencimento(dia);
        t.SetNossoNumero(u"1"_s);
        t.SetValorDocumento(Currency::FromString(u"1"_s).value_or(Currency()));
        TCvBanco& banco = boleto.Banco();
        // The results are dropped: what counts is whether one of these calls throws. The typeable
        // line is made from the bar code, so the code has to be composed first.
        banco.CalcDigitoNossoNumero(t);
        const QString codigo = banco.ComporCodigoBarras(t);
        banco.ComporLinhaDigitavel(codigo, t);
        banco.TextoNossoNumero(t);
        banco.TextoAgenciaCodigo(t);
    } catch (const Exception& e) {
        // One arg call with all values fills the text in a single pass: %1 is replaced in both
        // places, and a "%2" inside a value is not taken for a placeholder.
        return u"Os boletos da Conta Corrente %1, carteira %2, não podem ser compostos com a Identificação "
               "Empresa \"%3\", a Agência \"%4\" e o Nº Conta \"%1\": %5"_s
            .arg(Conta.Conta, Conta.Carteira, identificacao, Conta.Agencia, e.Message());
    }
    return {};
}
