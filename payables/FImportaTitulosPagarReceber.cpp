/*
 * Reads a text file of títulos, resolves its codes to database keys and saves the result through
 * one master dataset. LeArquivoTitulos does the parsing and calls back into TResolvedorServidor
 * for each lookup it needs. Account, bank and charge-type lookups scan datasets that must already
 * be open, while entity and history lookups reopen their query for each question. Records are
 * appended after the whole file has been parsed, so a parsing error leaves nothing half built.
 * Each título is posted before its apportionments and instalments, and a single
 * GravaDataSetTransacao call at the end sends them together.
 */
#include "payables/FImportaTitulosPagarReceber.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibArquivoImportacao.h"
#include "framework/LibCalendario.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FeriadosServidor.h"
#include "payables/ImportacaoTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFile>
#include <QProgressBar>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sets a parameter whether or not the dataset already has it. Clear runs first, so an invalid
// QVariant leaves the parameter null instead of keeping the value of the previous query. The type
// given in tipo matters just when the parameter has to be created.
void DefineParametro(TCvClientDataSet& ds, TFieldType tipo, const QString& nome, const QVariant& valor) {
    TParam* p = ds.Params().FindParam(nome);
    if (!p) p = &ds.Params().CreateParam(tipo, nome);
    p->Clear();
    if (valor.isValid()) p->SetValue(valor);
}

// The lookups of the import through the module's providers.
class TResolvedorServidor : public TResolvedorTitulos {
public:
    // Keeps references to the caller's datasets, so they must outlive this object. Without
    // Ambiente the calendar works for company 0.
    TResolvedorServidor(TCvClientDataSet& cliente, TCvClientDataSet& contas, TCvClientDataSet& historico,
                        TCvClientDataSet& bancos, TCvClientDataSet& tiposCobranca)
        : cliente_(cliente), contas_(contas), historico_(historico), bancos_(bancos), tipos_(tiposCobranca),
          calendario_(feriados_, Ambiente ? Ambiente->PkEmpresa : 0) {}

    // Both document parameters are set on each call and an empty one goes as null, so a number
    // from the previous título cannot linger in the query. When several entities match, the first
    // row wins; no row gives nullopt.
    std::optional<int> Entidade(const QString& Cnpj, const QString& Cpf) override {
        // The dataset is closed before its parameters change so that Open runs the query again
        // with the new values.
        cliente_.Close();
        DefineParametro(cliente_, ftString, u"sCnpj"_s, Cnpj.isEmpty() ? QVariant() : QVariant(Cnpj));
        DefineParametro(cliente_, ftString, u"sCpf"_s, Cpf.isEmpty() ? QVariant() : QVariant(Cpf));
        Empresa(cliente_);
        cliente_.Open();
        if (cliente_.IsEmpty()) return std::nullopt;
        cliente_.First();
        return cliente_.FieldByName(u"PK")->AsInteger();
    }
    // Trims the stored account number but compares Numero as it was received, so the caller must
    // pass it without surrounding spaces.
    std::optional<int> ContaCorrente(const QString& Numero) override {
        return Procura(contas_, u"CONTACORRENTE"_s,
                       [&](TField* f) { return f->AsString().trimmed() == Numero; });
    }
    // The null test comes before the comparison so that a bank without a code cannot be taken for
    // a match, for example when Codigo is 0. TipoCobranca follows the same rule.
    std::optional<int> Banco(int Codigo) override {
        return Procura(bancos_, u"CODIGOBANCO"_s,
                       [&](TField* f) { return !f->IsNull() && f->AsInteger() == Codigo; });
    }
    std::optional<int> TipoCobranca(int Codigo) override {
        return Procura(tipos_, u"CODIGO"_s,
                       [&](TField* f) { return !f->IsNull() && f->AsInteger() == Codigo; });
    }
    std::optional<THistoricoImportacao> Historico(int Codigo) override {
        historico_.Close();
        DefineParametro(historico_, ftInteger, u"iCodigoHistorico"_s, Codigo);
        Empresa(historico_);
        historico_.Open();
        if (historico_.IsEmpty()) return std::nullopt;
        historico_.First();
        return THistoricoImportacao{historico_.FieldByName(u"PK")->AsInteger(),
                                    historico_.FieldByName(u"DESCRICAO")->AsString(),
                                    historico_.FieldByName(u"FK_CLASSFINANCEIRA")->AsInteger(),
                                    historico_.FieldByName(u"FK_RATEIOAREASEMPRESA")->AsInteger(),
                                    historico_.FieldByName(u"FK_RATEIOCENTROCUSTO")->AsInteger()};
    }
    // A key of zero or less is answered with false without a query.
    bool TipoPagamentoExiste(int Pk) override {
        return Pk > 0 && ExisteRegistro(u"TIPOPAGAMENTORECEBIMENTO"_s, u"PK"_s, QString::number(Pk), {}, {},
                                        nullptr, false);
    }
    // The aliases ITEM and PERCENTUAL give this query and the one in RateioAreas the same column
    // names, which Rateio reads. Ordering by PK keeps the items in a stable order from one run to
    // the next.
    std::vector<TItemRateio> RateioCentroCusto(int Pk) override {
        return Rateio(u"select FK_CENTROCUSTO as ITEM, PERCENTUAL from PERCENTUALRATEIOCENTROCUSTO\n"
                      "where FK_RATEIOCENTROCUSTO = :PK order by PK"_s,
                      Pk);
    }
    std::vector<TItemRateio> RateioAreas(int Pk) override {
        return Rateio(
            u"select FK_AREASEMPRESA as ITEM, PERCENTUALRATEIO as PERCENTUAL from PERCRATEIOAREASEMPRESA\n"
            "where FK_RATEIOAREASEMPRESA = :PK order by PK"_s,
            Pk);
    }
    TDateTime ProximoDiaUtil(TDateTime Data) override { return calendario_.ProximoDiaUtilEmpresa(Data); }
    int NovaChave(const QString& Generator) override { return int(LeGenerator(Generator)); }

private:
    // Clears the company and group parameters before Ambiente fills them, so a value left from an
    // earlier opening does not survive. Without Ambiente both stay null.
    static void Empresa(TCvClientDataSet& ds) {
        DefineParametro(ds, ftInteger, u"FK_EMPRESAS"_s, {});
        DefineParametro(ds, ftInteger, u"FK_GRUPOEMPRESAS"_s, {});
        if (Ambiente) Ambiente->SetParamEmpresa(ds.Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    }
    // Linear search from the first row, returning the PK of the first one that satisfies igual.
    // The dataset must be open, and its cursor is left on the match or at the end.
    template <typename Igual>
    static std::optional<int> Procura(TCvClientDataSet& ds, const QString& campo, Igual igual) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (igual(ds.FieldByName(campo))) return ds.FieldByName(u"PK")->AsInteger();
        return std::nullopt;
    }
    // Percentages are turned into whole TPercentual units, with CemPorCento / 100 units to one
    // percentage point: 12.5 percent becomes 12.5 times that factor. Rounding with llround avoids
    // losing a unit when the floating-point product falls just below the exact number. A key
    // without rows gives an empty list.
    static std::vector<TItemRateio> Rateio(const QString& Sql, int Pk) {
        std::vector<TItemRateio> itens;
        auto ds = CriaConsultaGenerica(Sql, {{u"PK"_s, Pk}});
        ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
            itens.push_back({ds->FieldByName(u"ITEM")->AsInteger(),
                             TPercentual(std::llround(ds->FieldByName(u"PERCENTUAL")->AsFloat() *
                                                      double(CemPorCento / 100)))});
        return itens;
    }
    TCvClientDataSet &cliente_, &contas_, &historico_, &bancos_, &tipos_;
    // Must stay declared before calendario_: members are constructed in declaration order and the
    // calendar's constructor receives this object.
    TFeriadosServidor feriados_;
    TCalendario calendario_;
};

// Writes an optional reference. Both a missing value and 0 become null, so that a foreign key
// column does not receive a 0 standing for "none".
void Inteiro(TClientDataSet& ds, const QString& campo, std::optional<int> v) {
    if (v && *v != 0)
        ds.FieldByName(campo)->SetAsInteger(*v);
    else
        ds.FieldByName(campo)->Clear();
}

void Data(TClientDataSet& ds, const QString& campo, TDateTime d) {
    if (EhDataVazia(d))
        ds.FieldByName(campo)->Clear();
    else
        ds.FieldByName(campo)->SetAsDateTime(d);
}

// Appends one posted row per apportionment to the nested dataset of the título just posted. The
// item column is a parameter because each of the three tables names it differently. The percentage
// is divided by the same factor Rateio multiplied by, so 12.5 percent comes back as 12.5.
void Apropriacoes(TClientDataSet& ds, const TApropriacoes& lista, const QString& campoItem) {
    for (const TApropriacao& a : lista) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(a.PK);
        ds.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(a.FK_Origem);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(a.FK_Empresas);
        ds.FieldByName(campoItem)->SetAsInteger(a.FK_Item);
        ds.FieldByName(u"VALOR")->SetAsCurrency(a.Valor);
        ds.FieldByName(u"PERCENTUAL")->SetAsFloat(double(a.Percentual) / double(CemPorCento / 100));
        Data(ds, u"DATA"_s, a.Data);
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(a.DebitoCredito);
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(a.DescricaoHistorico);
        ds.Post();
    }
}

} // namespace

TImportaTitulosPagarReceber::TImportaTitulosPagarReceber(QWidget* owner)
    : TDialogoImportacao(owner, u"ImportaTitulosPagarReceber"_s, u"Importação de Títulos"_s,
                         u"Arquivos Texto (*.TXT *.txt);;Todos os Arquuivos (*)"_s) {
    // This dataset is kept in a member because it is the master that gets saved; the others are
    // found again by name through DataSet.
    cdsTitulos = NovoDataSet(u"cdsTitulos"_s, u"dspCadTitulos"_s);
    NovoDataSet(u"cdsCliente"_s, u"dspCliente"_s);
    NovoDataSet(u"cdsContaCorrente"_s, u"dspContaCorrente"_s);
    NovoDataSet(u"cdsHistorico"_s, u"dspHistorico"_s);
    NovoDataSet(u"cdsBancos"_s, u"dspBancos"_s);
    NovoDataSet(u"cdsTipoCobranca"_s, u"dspTipoCobranca"_s);
    // These four have no provider of their own: Importa links them to the dataset fields of
    // cdsTitulos, and their rows are saved with it.
    for (const char16_t* n :
         {u"cdsParcelas", u"cdsApropClassFinanceira", u"cdsApropCentroCusto", u"cdsApropAreas"})
        NovoDataSet(QString::fromUtf16(n));
}

void TImportaTitulosPagarReceber::ImportaConfirmado(const QString& Arquivo) {
    Importa(Arquivo);
}

// Failures thrown inside the try block are shown by MostraFalha and end as false, so the caller
// gets no exception of the two types caught. A save that returns false also gives false, without
// the success message.
bool TImportaTitulosPagarReceber::Importa(const QString& Arquivo) {
    const auto ds = [this](const QString& nome) { return DataSet(nome); };
    TCvClientDataSet& contas = *ds(u"cdsContaCorrente"_s);
    TCvClientDataSet& parcelas = *ds(u"cdsParcelas"_s);
    TCvClientDataSet& classes = *ds(u"cdsApropClassFinanceira"_s);
    TCvClientDataSet& centros = *ds(u"cdsApropCentroCusto"_s);
    TCvClientDataSet& areas = *ds(u"cdsApropAreas"_s);
    bool gravou = false;
    try {
        QFile f(Arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não localizado."_s);
        const QStringList linhas = LinhasArquivoImportacao(f.readAll());
        contas.Close();
        DefineParametro(contas, ftInteger, u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
        contas.Open();
        // Banks and charge types are reopened on each import, so the resolver scans current rows
        // even when the dialog is used for a second file.
        ds(u"cdsBancos"_s)->Close();
        ds(u"cdsBancos"_s)->Open();
        ds(u"cdsTipoCobranca"_s)->Close();
        ds(u"cdsTipoCobranca"_s)->Open();
        TResolvedorServidor r(*ds(u"cdsCliente"_s), contas, *ds(u"cdsHistorico"_s), *ds(u"cdsBancos"_s),
                              *ds(u"cdsTipoCobranca"_s));
        Gauge->setMaximum(int(linhas.size()));
        Gauge->setValue(0);
        Gauge->setVisible(true);
        const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
        // All lookups happen during this call, before any record is appended. The callback moves
        // the gauge, whose maximum is the number of lines.
        const std::vector<TTituloImportado> titulos =
            LeArquivoTitulos(linhas, r, empresa, Date(), [this](int n) { Gauge->setValue(n); });
        Gauge->setVisible(false);
        // an empty file, or one of another kind, imports nothing: that is no success
        if (titulos.empty()) throw Exception(u"O arquivo não contém nenhum título para importar."_s);

        // The nested datasets are closed before the master is reopened, and linked after it is
        // open, when its dataset fields can be found. Appending to them before the link would
        // leave the rows outside the título.
        for (auto* d : {&parcelas, &classes, &centros, &areas})
            d->Close();
        cdsTitulos->Close();
        cdsTitulos->Open();
        parcelas.SetDataSetField(cdsTitulos->FieldByName(u"QParcTitulos"_s));
        classes.SetDataSetField(cdsTitulos->FieldByName(u"QApropriacaoClassFinanceira"_s));
        centros.SetDataSetField(cdsTitulos->FieldByName(u"QApropriacaoCentroCusto"_s));
        areas.SetDataSetField(cdsTitulos->FieldByName(u"QApropriacaoAreas"_s));
        TClientDataSet& t = *cdsTitulos;
        for (const TTituloImportado& ti : titulos) {
            t.Append();
            t.FieldByName(u"PK")->SetAsInteger(ti.PK);
            t.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
            t.FieldByName(u"FK_ENTIDADES")->SetAsInteger(ti.FK_Entidades);
            t.FieldByName(u"DESPESAFIXACONFIRMADA")->SetAsString(u"N"_s);
            t.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
            Data(t, u"DATALANCAMENTO"_s, ti.DataLancamento);
            t.FieldByName(u"PAGARRECEBER")->SetAsString(ti.PagarReceber);
            t.FieldByName(u"DOCUMENTO")->SetAsString(ti.Documento);
            Data(t, u"DATAEMISSAO"_s, ti.DataEmissao);
            t.FieldByName(u"VALORORIGINAL")->SetAsCurrency(ti.ValorOriginal);
            // The total starts equal to the original value, so a título of 150.00 gets 150.00 in
            // both columns.
            t.FieldByName(u"VALORTOTAL")->SetAsCurrency(ti.ValorOriginal);
            t.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(ti.QuantidadeParcelas);
            t.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(ti.DescricaoHistorico);
            Inteiro(t, u"FK_CONTACORRENTE"_s, ti.FK_ContaCorrente);
            Inteiro(t, u"FK_TIPOPAGAMENTORECEBIMENTO"_s, ti.FK_TipoPagamentoRecebimento);
            Inteiro(t, u"FK_TIPOCOBRANCA"_s, ti.FK_TipoCobranca);
            Inteiro(t, u"FK_BANCOS"_s, ti.FK_Bancos);
            Inteiro(t, u"FK_HISTORICOS"_s, ti.FK_Historicos);
            Inteiro(t, u"FK_RATEIOCENTROCUSTO"_s, ti.FK_RateioCentroCusto);
            Inteiro(t, u"FK_RATEIOAREASEMPRESA"_s, ti.FK_RateioAreasEmpresa);
            // Posting here puts the master record in place before the apportionments and
            // instalments that belong to it are appended.
            t.Post();
            Apropriacoes(classes, ti.Classes, u"FK_CLASSFINANCEIRA"_s);
            Apropriacoes(centros, ti.CentrosCusto, u"FK_CENTROCUSTO"_s);
            Apropriacoes(areas, ti.Areas, u"FK_AREAS"_s);
            for (const TParcelaImportada& p : ti.Parcelas) {
                parcelas.Append();
                parcelas.FieldByName(u"PK")->SetAsInteger(p.PK);
                parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(ti.PK);
                // Account, bank, payment type and charge type are read from the título, so its
                // instalments all start with the same ones.
                Inteiro(parcelas, u"FK_CONTACORRENTE"_s, ti.FK_ContaCorrente);
                Inteiro(parcelas, u"FK_BANCOS"_s, ti.FK_Bancos);
                Inteiro(parcelas, u"FK_TIPOPAGAMENTORECEBIMENTO"_s, ti.FK_TipoPagamentoRecebimento);
                Inteiro(parcelas, u"FK_TIPOCOBRANCA"_s, ti.FK_TipoCobranca);
                parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
                parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(p.DocumentoParcela);
                parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(p.NumeroDaParcela);
                Data(parcelas, u"DATAVENCIMENTO"_s, p.DataVencimento);
                Data(parcelas, u"DATAPREVISAO"_s, p.DataPrevisao);
                Data(parcelas, u"DATAPRAZOMULTA"_s, p.DataPrazoMulta);
                Data(parcelas, u"DATAPRAZODESCONTO"_s, p.DataPrazoDesconto);
                parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(p.ValorParcela);
                parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(p.ValorParcela);
                // The open amount starts at the full instalment value, like the total: 100.00
                // gives 100.00 in all three columns. FindField is used because the column may be
                // absent from the nested dataset, in which case it is skipped.
                if (TField* aberto = parcelas.FindField(u"VALOREMABERTOPARCELA"))
                    aberto->SetAsCurrency(p.ValorParcela);
                parcelas.FieldByName(u"PERCENTUALMULTA")->SetAsCurrency(p.PercentualMulta);
                parcelas.FieldByName(u"PERCENTUALJUROS")->SetAsCurrency(p.PercentualJuros);
                parcelas.FieldByName(u"PERCENTUALDESCONTO")->SetAsCurrency(p.PercentualDesconto);
                parcelas.FieldByName(u"NUMERODOCUMENTO")->SetAsString(p.NumeroDocumento);
                parcelas.Post();
            }
        }
        // Called once, after the loop, so that all títulos go to the server together. Moving it
        // inside the loop would allow part of a file to be saved.
        gravou = GravaDataSetTransacao(*cdsTitulos);
        if (gravou) Mensagem(u"Importação realizada com sucesso."_s, 2);
    } catch (const Exception& e) {
        MostraFalha(cdsTitulos, e.Message());
    } catch (const std::exception& e) {
        MostraFalha(cdsTitulos, QString::fromUtf8(e.what()));
    }
    // Runs after success and after a caught failure alike. The resolver that refers to these
    // datasets has already been destroyed at the end of the try block.
    for (const char16_t* n :
         {u"cdsCliente", u"cdsContaCorrente", u"cdsHistorico", u"cdsBancos", u"cdsTipoCobranca"})
        ds(QString::fromUtf16(n))->Close();
    return gravou;
}

// Without the access right nothing opens. The unique_ptr frees the form once the modal run
// returns.
void AbreImportaTitulosPagarReceber(QWidget* Owner) {
    if (!VerificaDireito(u"ImportaTitulosPagarReceber"_s, tdAcesso)) return;
    auto form = std::make_unique<TImportaTitulosPagarReceber>(Owner);
    ShowFormModal(form.get());
}
