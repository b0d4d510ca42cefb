#include "banking/LibBoletos.h"

#include "collection/CobrancaPorBanco.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

TDadosCarteira LeCarteiraBoleto(int Carteira) {
    TDadosCarteira d;
    if (Carteira == 0) return d;
    auto ds = CriaConsultaGenerica(
        u"Select W.GERANUMEROBOLETO, W.FORMAEMISSAOBOLETO, W.CODIGO, W.FK_CONTACORRENTE, "
        u"W.FK_INSTRUCOESCNAB1, "
        "W.FK_INSTRUCOESCNAB2, W.FK_INSTRUCOESCNAB3, W.FK_INSTRUCOESCNAB4, C.CONTACORRENTE, "
        "C.DIGITOVERIFICADOR as "
        "DIGITOCONTA, C.IDENTIFICACAOEMPRESA, A.CODIGOAGENCIA, A.DIGITOVERIFICADOR as DIGITOAGENCIA, "
        "B.CODIGOBANCO "
        "From CARTEIRASCONTACORRENTE W join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE "
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
        "Where W.PK = :PK"_s,
        {{u"PK"_s, Carteira}});
    ds->Open();
    if (!ds->Active() || ds->IsEmpty()) return d;
    const auto texto = [&](const char16_t* n) {
        return ds->FieldByName(QString::fromUtf16(n))->AsString().trimmed();
    };
    const auto chave = [&](const QString& n) {
        const TField* f = ds->FieldByName(n);
        return f->IsNull() ? 0 : f->AsInteger();
    };
    d.GeraNumero = texto(u"GERANUMEROBOLETO") == u"S"_s;
    d.FormaEmissao = texto(u"FORMAEMISSAOBOLETO");
    d.CodigoBanco = chave(u"CODIGOBANCO"_s);
    d.Conta = chave(u"FK_CONTACORRENTE"_s);
    d.Agencia = texto(u"CODIGOAGENCIA");
    d.DigitoAgencia = texto(u"DIGITOAGENCIA");
    d.NumeroConta = texto(u"CONTACORRENTE");
    d.DigitoConta = texto(u"DIGITOCONTA");
    d.Carteira = texto(u"CODIGO");
    d.Identificacao = texto(u"IDENTIFICACAOEMPRESA");
    for (int i = 0; i < 4; ++i)
        d.Instrucoes[i] = chave(u"FK_INSTRUCOESCNAB%1"_s.arg(i + 1));
    return d;
}

QString DigitoNossoNumero(const TDadosCarteira& Carteira, qint64 NossoNumero) {
    QString digito;
    CalculaDigitoNossoNumero(Carteira.CodigoBanco, Carteira.Agencia, Carteira.DigitoAgencia,
                             Carteira.NumeroConta, Carteira.DigitoConta, Carteira.Carteira,
                             QString::number(NossoNumero), Carteira.Identificacao, digito);
    return digito;
}

QString ConfigFinanBoleto(const QString& Chave) {
    if (!DMLumetra) return {};
    try {
        TField* f = CampoConfigFinan(Chave);
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

void MostraErroBoleto(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        Mensagem(ex->Message(), 1, 2);
    else
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
}
