/*
 * Loads the boletos to check into memory, closes the query, then recomputes each digit through the
 * bank rules and updates the rows whose digit differs. Reading and writing share one transaction,
 * and the commit comes only after the last row. A boleto the rules refuse is noted in Ignorados
 * and skipped, so it does not stop the others.
 */
#include "collection/atualizacao/RecalculoDigitosBoletos.h"

#include "collection/CobrancaPorBanco.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A row copied out of the cursor, so that the updates start only after the query is closed. Digito
// is the stored digit and serves only for the comparison.
struct TBoletoDigito {
    int Pk = 0;
    TContaCobranca Conta;
    QString NossoNumero, Digito;
    TDateTime Emissao = DataVazia, Vencimento = DataVazia;
};
} // namespace

int RecalculaDigitosBoletos(fb::TCvDataBase& Banco, int CodigoBanco, QStringList* Ignorados) {
    fb::TCvTransaction tr(Banco);
    std::vector<TBoletoDigito> boletos;
    {
        fb::TCvQuery q;
        q.SetTransaction(&tr);
        // one bank's boletos, when the step mends that bank's rule alone
        const QString doBanco = CodigoBanco != 0 ? u"  and BC.CODIGOBANCO = :BANCO\n"_s : QString();
        // The inner joins leave out a boleto whose wallet, account, agency or bank row is absent,
        // and no line in Ignorados tells of it. Null, blank and "0" numbers are filtered out here,
        // while "000" still passes.
        q.SetSQL(u"select B.PK, B.NOSSONUMERO, B.DIGITOVERIFICADOR, B.EMISSAO, B.VENCIMENTO, W.CODIGO, "
                 u"W.MODALIDADE,\n"
                 "  C.CONTACORRENTE, C.DIGITOVERIFICADOR as DIGITOCONTA, C.IDENTIFICACAOEMPRESA,\n"
                 "  A.CODIGOAGENCIA, A.DIGITOVERIFICADOR as DIGITOAGENCIA, BC.CODIGOBANCO\n"
                 "from BOLETOS B\n"
                 "join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
                 "join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE\n"
                 "join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
                 "join BANCOS BC on BC.PK = A.FK_BANCOS\n"
                 "where trim(coalesce(B.NOSSONUMERO, '')) not in ('', '0')\n"_s +
                 doBanco + u"order by B.PK"_s);
        // The parameter exists only when the bank condition was added to the SQL, so both tests
        // must stay the same.
        if (CodigoBanco != 0) q.ParamByName(u"BANCO").SetAsInteger(CodigoBanco);
        // Trimming keeps padding blanks from making an equal digit look different in the later
        // comparison.
        const auto texto = [&q](const char16_t* nome) {
            const fb::TField& f = q.FieldByName(QStringView(nome));
            return f.IsNull() ? QString() : f.AsString().trimmed();
        };
        const auto data = [&q](const char16_t* nome) {
            const fb::TField& f = q.FieldByName(QStringView(nome));
            return f.IsNull() ? DataVazia : f.AsDateTime();
        };
        for (q.Open(); !q.Eof(); q.Next()) {
            TBoletoDigito b;
            b.Pk = q.FieldByName(u"PK").AsInteger();
            b.NossoNumero = texto(u"NOSSONUMERO");
            b.Digito = texto(u"DIGITOVERIFICADOR");
            b.Emissao = data(u"EMISSAO");
            b.Vencimento = data(u"VENCIMENTO");
            const fb::TField& banco = q.FieldByName(u"CODIGOBANCO");
            b.Conta.CodigoBanco = banco.IsNull() ? 0 : banco.AsInteger();
            b.Conta.Agencia = texto(u"CODIGOAGENCIA");
            b.Conta.DigitoAgencia = texto(u"DIGITOAGENCIA");
            b.Conta.Conta = texto(u"CONTACORRENTE");
            b.Conta.DigitoConta = texto(u"DIGITOCONTA");
            b.Conta.Carteira = texto(u"CODIGO");
            b.Conta.IdentificacaoEmpresa = texto(u"IDENTIFICACAOEMPRESA");
            b.Conta.Modalidade = texto(u"MODALIDADE");
            // A bank without a billing type is dropped silently, without a line in Ignorados.
            if (TipoCobrancaPorBanco(b.Conta.CodigoBanco) != cobNenhum) boletos.push_back(std::move(b));
        }
        q.Close();
    }
    fb::TCvQuery grava;
    grava.SetTransaction(&tr);
    grava.SetSQL(u"update BOLETOS set DIGITOVERIFICADOR = :DIGITO where PK = :PK"_s);
    int alterados = 0;
    for (const TBoletoDigito& b : boletos) {
        const TContaCobranca& c = b.Conta;
        // One arg call with four values replaces all markers in a single pass, so a percent sign
        // inside a value is not taken for a marker.
        const auto ignora = [&](const QString& motivo) {
            if (Ignorados)
                Ignorados->append(u"Nosso Número %1 (conta corrente %2, carteira %3): %4"_s.arg(
                    b.NossoNumero, c.Conta, c.Carteira, motivo));
        };
        // a wallet the bank's rules refuse has no printed boleto to agree with
        if (const QString motivo = MotivoCobrancaNaoComponivel(c); !motivo.isEmpty()) {
            ignora(motivo);
            continue;
        }
        QString digito;
        // Only the calculation is guarded: a failure of the update below leaves the function
        // before the commit.
        try {
            CalculaDigitoNossoNumero(c.CodigoBanco, c.Agencia, c.DigitoAgencia, c.Conta, c.DigitoConta,
                                     c.Carteira, b.NossoNumero, c.IdentificacaoEmpresa, b.Emissao,
                                     b.Vencimento, digito, c.Modalidade);
        } catch (const Exception& e) {
            ignora(e.Message());
            continue;
        }
        // An equal digit costs no update and is not counted, which is why a second run answers 0.
        if (digito == b.Digito) continue;
        grava.ParamByName(u"DIGITO").SetAsString(digito);
        grava.ParamByName(u"PK").SetAsInteger(b.Pk);
        grava.ExecSQL();
        ++alterados;
    }
    tr.Commit();
    return alterados;
}
