/*
 * Edits twelve monthly budget values for one year and one key, or pair of keys, with a single form
 * class configured by a table of dimensions. The form alternates between two states: choosing year
 * and keys in PSelecao, and editing months in PDados. Pesquisa moves to editing by opening
 * cdsPrevisao_; Cancela, or a successful Confirma, closes it and moves back. The month fields hold
 * the working values, and the dataset rows are brought into line with them only on Confirma. The
 * annual total follows the months, and a total typed by hand can be spread back over them.
 */
#include "analysis/FPrevOrcamento.h"

#include "analysis/AnaliseOrcamento.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Accepts null because optional entries in the tables below, such as the Consulta of kCentroCusto
// and kClasse, are null; they become a null QString.
QString S(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// The initialisers follow the member order of TChavePrevOrc. Campo serves both as a query
// parameter and as a field of the forecast rows, so it must match the provider on both counts.
const TChavePrevOrc kArea = {u"DbLCBAreas", u"Áreas", u"AREAS", u"CODIGO", u"FK_AREAS", u"AbreCadAreas",
                             u"AbreSelAreaEmpresa"};
const TChavePrevOrc kCentroCusto = {u"DBLCBCentroCustos", u"Centro de Custo", u"CENTROCUSTO", u"CODIGOCENTROCUSTO",
                                    u"FK_CENTROCUSTO",    u"AbreCadCentroCusto", nullptr};
const TChavePrevOrc kClasse = {u"DbLCBClassFinanceira", u"Class.Financeira", u"CLASSFINANCEIRA",
                               u"CODIGOCLASSIFICACAO",  u"FK_CLASSFINANCEIRA", u"AbreCadClassFinanceira",
                               nullptr,                 true};

// The list is a function-level static, so references to its elements stay valid until the program
// ends; each open form keeps one in dim_. NomeForm doubles as search key, object name and
// access-right name, so changing it affects all three.
const std::vector<TDimensaoPrevOrc>& Dimensoes() {
    static const std::vector<TDimensaoPrevOrc> d = {
        {u"PrevOrcAreas", u"Previsão Orçamentária Áreas", u"dmCadAreasEmpresa", u"dspPrevisaoAreas", {kArea}, false},
        {u"PrevOrcCentroCusto", u"Previsão Orçamentária Centro de Custo", u"DmCadCentroCustos",
         u"dspPrevisaoCentroCusto", {kCentroCusto}, true},
        {u"PrevOrcClassFinanceira", u"Previsão Orçamentária Classificação Financeira", u"DmCadClassifFinanceira",
         u"dspPrevisaoClassFinanceira", {kClasse}, true},
        {u"PrevOrcClassFinanceiraXCC", u"Prev. Orçamentária Classificação Financeira por Centro de Custo",
         u"DmCadCentroCustos", u"dspPrevisaoClassFinanceiraXCC", {kClasse, kCentroCusto}, false},
    };
    return d;
}

// Index 0 is January in both arrays, and they must stay in step: one supplies the visible label,
// the other the object name of the same field.
const char16_t* const kNomesMeses[12] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
                                          u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
const char16_t* const kCamposMeses[12] = {u"ValorJaneiro", u"ValorFevereiro", u"ValorMarco",    u"ValorAbril",
                                           u"ValorMaio",    u"ValorJunho",     u"ValorJulho",    u"ValorAgosto",
                                           u"ValorSetembro", u"ValorOutubro",  u"ValorNovembro", u"ValorDezembro"};

// Shared by the twelve months and the annual total, so that all of them accept negative amounts.
TCvEditNum* Valor(QWidget* pai, const QString& nome) {
    auto* e = new TCvEditNum(pai);
    e->setObjectName(nome);
    e->SetPicture(u"9.999.999,99"_s);
    e->SetAceitaNegativos(true);
    return e;
}

} // namespace

// Compares the whole name, case included. An unknown name throws, so callers can use the reference
// without a check.
const TDimensaoPrevOrc& DimensaoPrevOrc(QStringView NomeForm) {
    for (const TDimensaoPrevOrc& d : Dimensoes())
        if (NomeForm == QStringView(d.NomeForm)) return d;
    throw Exception(u"Dimensão de orçamento desconhecida: "_s + NomeForm.toString());
}

// dim_ keeps a reference and not a copy, so the description passed in must outlive the form.
TPrevOrcamento::TPrevOrcamento(QWidget* Owner, const TDimensaoPrevOrc& Dimensao) : QDialog(Owner), dim_(Dimensao) {
    setObjectName(S(dim_.NomeForm));
    setWindowTitle(S(dim_.Caption));
    conexao_ = ConexaoModulo(S(dim_.Modulo));
    cdsPrevisao_ = std::make_unique<TCvClientDataSet>(u"cdsPrevisao"_s, this);
    cdsPrevisao_->SetRemoteServer(conexao_.get());
    cdsPrevisao_->SetProviderName(S(dim_.Provider));
    // the database draws the key of a new month
    cdsPrevisao_->AfterOpen = [](TClientDataSet& d) { d.FieldByName(u"PK")->SetRequired(false); };
    // a new month takes the company, the year and the key(s); its key comes from the database
    cdsPrevisao_->AfterInsert = [this](TClientDataSet& d) {
        // Runs when Confirma appends a row. It reads ENAno and the lookups, which are created
        // further down; that works because no row is inserted during construction.
        d.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        d.FieldByName(u"ANO")->SetAsInteger(int(ENAno->AsInteger()));
        for (size_t i = 0; i < dim_.Chaves.size(); ++i)
            d.FieldByName(S(dim_.Chaves[i].Campo))->SetAsInteger(Chave(int(i)));
    };

    PSelecao = new QWidget(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* ls = new QFormLayout(PSelecao);
    ENAno = new TCvEditNum(PSelecao);
    ENAno->setObjectName(u"ENAno"_s);
    ENAno->SetPicture(u"9999"_s);
    ENAno->Corvane()->Obrigatorio = true;
    ls->addRow(u"Ano"_s, ENAno);
    const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
    for (const TChavePrevOrc& c : dim_.Chaves) {
        TDefLookupRateio def;
        def.Nome = S(c.Nome);
        // For kArea the text starts "Select T.PK, T.CODIGO, T.DESCRICAO From AREAS T"; for
        // kClasse, T.TITULOGRUPO joins the columns because the validation below needs it. Just
        // active rows of the company or of its group are offered.
        def.Sql = u"Select T.PK, T.%1, T.DESCRICAO%2 From %3 T Where T.ATIVO = 'S' and "
                  "(T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s.arg(
                      S(c.ColunaCodigo), c.Classe ? u", T.TITULOGRUPO"_s : QString(), S(c.Tabela));
        def.Alias = u"T"_s;
        def.CampoExibido = S(c.ColunaCodigo);
        def.ListField = u"T.%1;T.DESCRICAO"_s.arg(S(c.ColunaCodigo));
        def.Abertura = S(c.Abertura);
        def.Consulta = S(c.Consulta);
        if (c.Classe) def.Picture = mascara;
        TCvDbLookupComboBox* l = NovoLookupRateio(PSelecao, nullptr, QString(), def);
        l->setMinimumWidth(110);
        l->Corvane()->Obrigatorio = true;
        l->RelacionamentoObrigatorio = true;
        if (c.Classe) {
            l->SetText(QString());
            // Adds a refusal to whatever was decided before: a value already invalid, an empty
            // text or a lookup without rows is left as it is. Otherwise a row with TITULOGRUPO "S"
            // is rejected, because it is a group heading and not a class that takes values.
            l->SetOnValida([l](QObject*, bool& valido) {
                TClientDataSet* d = l->DataSetLookup();
                if (!valido || l->GetAsTextSemLiterais().trimmed().isEmpty() || !d || !d->Active() || d->IsEmpty())
                    return;
                if (TField* f = d->FindField(u"TITULOGRUPO"); f && f->AsString() == u"S"_s) {
                    MensagemComponente(u"Lançamento não permitido em título de grupo."_s, 1, 2);
                    valido = false;
                }
            });
        }
        auto* descricao = new QLineEdit(PSelecao);
        descricao->setReadOnly(true);
        descricao->setFocusPolicy(Qt::NoFocus);
        l->SetEditAssociado(descricao);
        auto* h = new QHBoxLayout;
        h->addWidget(l);
        h->addWidget(descricao, 1);
        ls->addRow(S(c.Legenda), h);
        // Keeps the lookups in the order of dim_.Chaves, since Chave uses the same index for both.
        // In the class by cost centre form, 0 is the class and 1 the cost centre.
        Lookups.push_back(l);
    }
    BtnPesquisa = new QPushButton(u"Pesquisa"_s, PSelecao);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    ls->addRow(QString(), BtnPesquisa);

    PDados = new QWidget(this);
    PDados->setObjectName(u"PDados"_s);
    auto* ld = new QGridLayout(PDados);
    for (int i = 0; i < 12; ++i) {
        ENMeses[size_t(i)] = Valor(PDados, u"DbEN"_s + S(kCamposMeses[i]));
        // Two blocks of six rows, each a label column and a value column. Agosto, i = 7, lands in
        // row 1 with its label in column 2 and its field in column 3.
        ld->addWidget(new QLabel(S(kNomesMeses[i]), PDados), i % 6, (i / 6) * 2);
        ld->addWidget(ENMeses[size_t(i)], i % 6, (i / 6) * 2 + 1);
        TCvEditNum* e = ENMeses[size_t(i)];
        e->SetOnValida([this, e](QObject*, bool&) {
            // Leaving a month unchanged does not recalculate, so merely tabbing through the fields
            // leaves the annual value alone.
            if (e->AsFloat() != e->ValorAnterior) AtualizaTotal();
        });
    }
    ENValorTotal = Valor(PDados, u"DbENValorTotal"_s);
    ENValorTotal->SetOnValida([this](QObject*, bool&) { SaiDoTotal(); });
    ld->addWidget(new QLabel(u"Valor Anual"_s, PDados), 6, 0);
    ld->addWidget(ENValorTotal, 6, 1);
    BtnRateio = new QPushButton(u"Rateio"_s, PDados);
    BtnRateio->setObjectName(u"BtnRateio"_s);
    BtnConfirma = new QPushButton(u"&Confirma"_s, PDados);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, PDados);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnRateio);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    ld->addLayout(botoes, 7, 0, 1, 4);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PSelecao);
    corpo->addWidget(PDados);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnRateio, &QPushButton::clicked, this, [this] { Rateio(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // Comes last because it touches both panels and all the value fields, which must exist by
    // then.
    EstadoSelecao();
}

// Placed in this file because the header knows the unique_ptr types by name only. cdsPrevisao_ is
// declared after conexao_ and so is destroyed before the connection it uses.
TPrevOrcamento::~TPrevOrcamento() = default;

int TPrevOrcamento::Chave(int Indice) const {
    TCvDbLookupComboBox* l = Lookups.at(size_t(Indice));
    TClientDataSet* d = l->DataSetLookup();
    // The text is tested as well as the dataset: once the user clears the field, the dataset may
    // still stand on a row whose PK must not be used.
    if (l->GetAsTextSemLiterais().trimmed().isEmpty() || !d || !d->Active() || d->IsEmpty()) return 0;
    return d->FieldByName(u"PK")->AsInteger();
}

// There is no separate state flag: an open dataset means editing. Code that opens or closes
// cdsPrevisao_ therefore also changes what Escape and Confirma do.
bool TPrevOrcamento::Editando() const {
    return cdsPrevisao_->Active();
}

// Closing the dataset discards row changes that were not sent to the server, and the value fields
// go back to zero.
void TPrevOrcamento::EstadoSelecao() {
    PSelecao->setEnabled(true);
    PDados->setEnabled(false);
    cdsPrevisao_->Close();
    for (TCvEditNum* e : ENMeses) e->SetAsCurrency(Currency());
    ENValorTotal->SetAsCurrency(Currency());
}

// Invalid year or keys stop it before the query, leaving the form in selection.
bool TPrevOrcamento::Pesquisa() {
    if (!ValidaControles(PSelecao)) return false;
    QList<QPair<QString, QVariant>> valores = {{u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                               {u"Ano"_s, int(ENAno->AsInteger())}};
    for (size_t i = 0; i < dim_.Chaves.size(); ++i) valores.push_back({S(dim_.Chaves[i].Campo), Chave(int(i))});
    cdsPrevisao_->AbreComParametros(valores);
    // Starts at zero, so a month without a stored row shows zero. If the rows are MES 1 with
    // 100,00 and MES 3 with 50,00, the fields show 100, 0, 50 and nine more zeros. A MES outside 1
    // to 12 is skipped so that it can't index past the array.
    std::array<Currency, 12> meses{};
    for (cdsPrevisao_->First(); !cdsPrevisao_->Eof(); cdsPrevisao_->Next()) {
        const int mes = cdsPrevisao_->FieldByName(u"MES")->AsInteger();
        if (mes >= 1 && mes <= 12) meses[size_t(mes - 1)] = cdsPrevisao_->FieldByName(u"VALORPREVISTO")->AsCurrency();
    }
    for (int i = 0; i < 12; ++i) ENMeses[size_t(i)]->SetAsCurrency(meses[size_t(i)]);
    AtualizaTotal();
    // Locks year and keys while editing. Confirma reads them again for new rows, so they must
    // still be the ones used in this query.
    PSelecao->setEnabled(false);
    PDados->setEnabled(true);
    // a company that budgets by class × cost centre only shows the months here
    const bool soLeitura = dim_.SoLeituraComXCC && ConfigFinanSim(u"UsaPrevisaoClassFinanceiraXCC"_s);
    // Runs in both cases: a widget disabled by itself stays disabled when its panel is enabled
    // again, so a later search has to switch it back on. Labels are left out to keep them from
    // greying, and BtnCancela so that the user can get back.
    for (QWidget* w : PDados->findChildren<QWidget*>())
        if (w != BtnCancela && !qobject_cast<QLabel*>(w)) w->setEnabled(!soLeitura);
    if (soLeitura)
        BtnCancela->setFocus();
    else
        ENMeses[0]->setFocus();
    return true;
}

std::array<Currency, 12> TPrevOrcamento::Meses() const {
    std::array<Currency, 12> m{};
    for (int i = 0; i < 12; ++i) m[size_t(i)] = ENMeses[size_t(i)]->AsCurrency();
    return m;
}

Currency TPrevOrcamento::Total() const {
    return ENValorTotal->AsCurrency();
}

// Records the computed sum as the previous value too, so that SaiDoTotal doesn't take it for a
// total typed by the user and ask about spreading it.
void TPrevOrcamento::AtualizaTotal() {
    ENValorTotal->SetAsCurrency(TotalPrevisao(Meses()));
    ENValorTotal->ValorAnterior = ENValorTotal->AsFloat();
}

// Acts when the annual value differs from the last one recorded. Answer 6 spreads the new value
// over the months; any other answer puts the old value back, so that the total matches the months
// again.
void TPrevOrcamento::SaiDoTotal() {
    if (ENValorTotal->AsFloat() == ENValorTotal->ValorAnterior) return;
    if (Mensagem(u"Recalcula o rateio da previsão ?"_s, 3, 1) == 6)
        Rateio();
    else
        ENValorTotal->SetAsFloat(ENValorTotal->ValorAnterior);
}

// Overwrites all twelve months, including those typed by hand. The dataset is not touched until
// Confirma.
void TPrevOrcamento::Rateio() {
    const auto meses = RateiaPrevisao(ENValorTotal->AsCurrency());
    for (int i = 0; i < 12; ++i) ENMeses[size_t(i)]->SetAsCurrency(meses[size_t(i)]);
}

// Compares each month with its row: a value with a row is edited, a value without one is appended,
// a zero with a row deletes it, and a zero without one does nothing. With just March stored,
// typing 50,00 in January and clearing March appends MES 1 and deletes MES 3. All of this is local
// until GravaDataSetTransacao sends it.
bool TPrevOrcamento::Confirma() {
    if (!Editando()) return false;
    const auto meses = Meses();
    try {
        for (int i = 1; i <= 12; ++i) {
            const Currency v = meses[size_t(i - 1)];
            // Besides answering whether the row exists, Locate moves the cursor to it, and the
            // Edit or Delete below acts on that row.
            const bool achou = cdsPrevisao_->Locate(u"MES"_s, i);
            if (!v.IsZero()) {
                if (achou) {
                    cdsPrevisao_->Edit();
                } else {
                    cdsPrevisao_->Append();
                    // AfterInsert has already filled company, year and keys; the month is known
                    // only in this loop.
                    cdsPrevisao_->FieldByName(u"MES")->SetAsInteger(i);
                }
                cdsPrevisao_->FieldByName(u"VALORPREVISTO")->SetAsCurrency(v);
                cdsPrevisao_->Post();
            } else if (achou) {
                cdsPrevisao_->Delete();
            }
        }
    } catch (const std::exception& e) {
        // A row left half edited would get in the way of the next attempt, so it is abandoned
        // before the message appears.
        if (cdsPrevisao_->EmEdicao()) cdsPrevisao_->Cancel();
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    if (!GravaDataSetTransacao(*cdsPrevisao_)) {
        // the typed months stay; the rows go back to what the server holds
        cdsPrevisao_->CancelUpdates();
        return false;
    }
    // Nothing is pending after the save, so this merely closes the dataset, clears the fields and
    // returns to the year for the next search.
    Cancela();
    return true;
}

void TPrevOrcamento::Cancela() {
    EstadoSelecao();
    ENAno->setFocus();
}

// Escape works in two steps: while editing it goes back to selection, and from there it closes the
// form. Without the early return, QDialog would close the form on the first press.
void TPrevOrcamento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (Editando())
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

// Common path of the four openers below. The name must exist in Dimensoes, or the lookup throws
// before the right is checked. The form is destroyed on return.
void AbrePrevOrc(QWidget* Owner, const char16_t* Nome) {
    const TDimensaoPrevOrc& d = DimensaoPrevOrc(Nome);
    if (!VerificaDireito(S(d.NomeForm), tdAcesso)) return;
    std::unique_ptr<TPrevOrcamento> form(new TPrevOrcamento(Owner, d));
    ShowFormModal(form.get());
}

} // namespace

void AbrePrevOrcAreas(QWidget* Owner) {
    AbrePrevOrc(Owner, u"PrevOrcAreas");
}
void AbrePrevOrcCentroCusto(QWidget* Owner) {
    AbrePrevOrc(Owner, u"PrevOrcCentroCusto");
}
void AbrePrevOrcClassFinanceira(QWidget* Owner) {
    AbrePrevOrc(Owner, u"PrevOrcClassFinanceira");
}
void AbrePrevOrcClassFinanceiraXCC(QWidget* Owner) {
    AbrePrevOrc(Owner, u"PrevOrcClassFinanceiraXCC");
}
