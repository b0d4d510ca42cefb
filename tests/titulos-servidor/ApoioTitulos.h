#pragma once
// What the tests of the títulos and settlement modules share: a typed opening of a provider with
// its own parameter list, and the rows of small títulos written straight into the database.
#include "CenarioEmpresas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include <QDate>
#include <QList>
#include <QStringList>

namespace apoiotitulos {

using namespace Qt::StringLiterals;

// A value of a parameter: QDate as a date, Currency as money, QString as text, int as integer.
using TParametros = std::initializer_list<std::pair<const char16_t*, QVariant>>;

inline void Abre(TRemoteDataProvider& prov, TClientDataSet& ds, TParametros valores) {
    ds.Close();
    ds.SetProvider(&prov);
    ds.Params().Clear();
    for (const TRemoteParam& p : prov.Server()->AS_GetParams(prov.ProviderName())) {
        QVariant valor;
        for (const auto& [nome, v] : valores)
            if (p.Name.compare(QStringView(nome), Qt::CaseInsensitive) == 0) valor = v;
        TParam& par = ds.Params().CreateParam(ftInteger, p.Name);
        if (valor.typeId() == QMetaType::QDate)
            par.SetAsDate(FromQDate(valor.toDate()));
        else if (valor.typeId() == qMetaTypeId<Currency>())
            par.SetAsCurrency(valor.value<Currency>());
        else if (valor.typeId() == QMetaType::QString)
            par.SetAsString(valor.toString());
        else if (valor.isValid())
            par.SetAsInteger(valor.toInt());
    }
    ds.Open();
}

inline QList<int> Coluna(TClientDataSet& ds, const QString& campo = u"PK"_s) {
    QList<int> l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l.append(ds.FieldByName(campo)->AsInteger());
    return l;
}

inline QString Data(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

// Rows written straight into the database, beside the server.
class TDados {
public:
    explicit TDados(cenario::TCenarioEmpresas& c) : c_(c) {}

    // Supplier/client 100 (MATRIZ), document type 1 and account 1 of MATRIZ, once per scenario.
    void Cadastros() {
        c_.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
                   "values (100, 100, 'ACME LTDA', 1, 'S', 'S')"_s);
        c_.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
                   "values (101, 101, 'BETA SA', 1, 'S', 'S')"_s);
        c_.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
                   "values (103, 103, 'AVULSA FORNECEDOR', 3, 'S', 'S')"_s);
        c_.Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (1, 1, 'DUPLICATA')"_s);
        c_.Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (1, 1, '1234', 'S')"_s);
        c_.Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (2, 1, '5678', 'S')"_s);
    }

    void Titulo(int pk, int empresa, const char* lado, const QDate& emissao, int entidade = 100,
                const QString& extra = {}, const QString& valorExtra = {}) {
        c_.Executa(
            u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES,\n"
            "  FK_TIPODOCUMENTO, DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL%1)\n"
            "values (%2, %3, '%4', '%5', %6, 1, 'T%2', 'TITULO %2', 0, 0%7)"_s.arg(
                extra, QString::number(pk), QString::number(empresa), QString::fromLatin1(lado),
                Data(emissao), QString::number(entidade), valorExtra));
    }

    // An instalment of `valor`, open for `emAberto` (the whole value when negative).
    void Parcela(int pk, int titulo, int numero, const QDate& vencimento, const QString& valor,
                 const QString& emAberto = {}, const QString& extra = {}, const QString& valorExtra = {}) {
        c_.Executa(
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA,\n"
            "  DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO%1)\n"
            "values (%2, %3, %4, 'P%2', '%5', %6, %6, %7, 'N'%8)"_s.arg(
                extra, QString::number(pk), QString::number(titulo), QString::number(numero),
                Data(vencimento), valor, emAberto.isEmpty() ? valor : emAberto, valorExtra));
    }

    // An occurrence of the instalment's history (its status from `data` on).
    void Ocorrencia(int pk, int parcela, int status, const QDate& data) {
        c_.Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, "
                   u"FK_STATUSPARCPAGARRECEBER, DATA)\n"
                   "values (%1, %2, %3, '%4')"_s.arg(QString::number(pk), QString::number(parcela),
                                                     QString::number(status), Data(data)));
    }

    // A settlement header without bank movement.
    void Baixa(int pk, int empresa, const char* lado, const QDate& data) {
        c_.Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA,\n"
                   "  VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
                   "values (%1, %2, '%3', %1, '%4', 0, 'S')"_s.arg(
                       QString::number(pk), QString::number(empresa), QString::fromLatin1(lado), Data(data)));
    }

    // A paid row of `pago` out of the open value `parcela`, with no charges; the settlement's
    // header pays it too, in the same transaction (the database checks the two agree at commit).
    void Paga(int pk, int baixa, int parcelaPk, const QString& parcela, const QString& pago, bool total,
              int entidade = 100) {
        c_.Executa(
            u"execute block as begin\n"
            "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, "
            "FK_ENTIDADES,\n"
            "  VALORJUROS, VALORDESCONTO, VALORABATIMENTOS, VALORMORA, VALORBAIXA, BAIXATOTAL, "
            "VALORPARCELA,\n"
            "  VALORPARCELAPAGO)\n"
            "values (%1, %2, %3, %7, 0, 0, 0, 0, %5, '%6', %4, %5);\n"
            "update BAIXAPAGARRECEBER set VALORPAGOBAIXA = coalesce(VALORPAGOBAIXA, 0) + %5 where PK = %2;\n"
            "end"_s.arg(QString::number(pk), QString::number(baixa), QString::number(parcelaPk), parcela,
                        pago, total ? u"S"_s : u"N"_s, QString::number(entidade)));
    }

private:
    cenario::TCenarioEmpresas& c_;
};

} // namespace apoiotitulos
