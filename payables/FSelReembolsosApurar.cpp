/*
 * Lets the user choose which reimbursements belong to one calculation. Pesquisa opens the
 * candidates of the period and marks those the calculation already holds, the marks change only a
 * client-side column, and Confirma carries the difference into the caller's dataset. That dataset
 * is held by reference and must outlive the dialog; its rows are changed in Confirma alone, so
 * cancelling leaves them as they were. Two panels take turns, so the period cannot be edited while
 * its list is open.
 */
#include "payables/FSelReembolsosApurar.h"

#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// One-character column that holds "X" on a marked row and a blank on the others; the grid, the
// highlighting and Confirma all read the mark from it.
const QString kMarca = u"CalcMarcado"_s;
// Looks at the current row only. A dataset without the column counts as unmarked.
bool Marcado(const TClientDataSet& ds) {
    const TField* f = ds.FindField(kMarca);
    return f && f->AsString() == u"X"_s;
}
} // namespace

TSelReembolsosApurar::TSelReembolsosApurar(QWidget* Owner, int PkCliente, int PkApuracao,
                                           TClientDataSet& Reembolsos, TCvRemoteServer* Conexao)
    : QDialog(Owner), cliente_(PkCliente), apuracao_(PkApuracao), reembolsos_(Reembolsos) {
    setObjectName(u"SelReembolsosApurar"_s);
    setWindowTitle(u"Seleção de Reembolsos"_s);
    auto* v = new QVBoxLayout(this);

    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(u"PanelSelecao"_s);
    auto* ls = new QHBoxLayout(PanelSelecao);
    EdDataInicial = new TCvEditDate(PanelSelecao);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataFinal = new TCvEditDate(PanelSelecao);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, PanelSelecao);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    ls->addWidget(new QLabel(u"Data"_s, PanelSelecao));
    ls->addWidget(EdDataInicial);
    ls->addWidget(new QLabel(u"a"_s, PanelSelecao));
    ls->addWidget(EdDataFinal);
    ls->addWidget(BtnPesquisa);
    ls->addStretch();
    v->addWidget(PanelSelecao);

    selecao_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoReembolsos"_s, this);
    selecao_->SetRemoteServer(Conexao);
    selecao_->SetProviderName(u"dspSelecaoReembolsos"_s);
    // An internally calculated field keeps its value in the client dataset's own rows, so a mark
    // survives moving to another row. It is added before the first open, along with the rest of
    // the dataset's setup.
    selecao_->AddCalculatedField(kMarca, ftString, 1, fkInternalCalc);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(selecao_.get());

    PanelDados = new QFrame(this);
    PanelDados->setObjectName(u"PanelDados"_s);
    auto* ld = new QVBoxLayout(PanelDados);
    DBGReembolsos = new TCvDbGrid(PanelDados);
    DBGReembolsos->setObjectName(u"DBGReembolsos"_s);
    DBGReembolsos->SetDataSource(fonte_);
    DBGReembolsos->SetColunas(std::vector<TColunaDbGrid>{{kMarca, u"X"_s},
                                                         {u"CODIGO"_s, u"Código"_s},
                                                         {u"DATA"_s, u"Data"_s},
                                                         {u"VALOR"_s, u"Valor"_s},
                                                         {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                         {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // marked rows stand out
    DBGReembolsos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        // The value is read by row number because the grid asks about rows other than the current
        // one; moving the cursor to answer would disturb the selection.
        const TField* f = selecao_->FindField(kMarca);
        lDestaca = f && selecao_->ValueAt(Linha, f->Index()).toString() == u"X"_s;
    };
    // The filter sees the grid's keys before the grid does, which lets eventFilter claim the
    // marking keys.
    DBGReembolsos->installEventFilter(this);
    ld->addWidget(DBGReembolsos, 1);
    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, PanelDados);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, PanelDados);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    ld->addLayout(botoes);
    v->addWidget(PanelDados, 1);

    // When the search throws, the closing MostraDados(true) is not reached, so the period panel
    // stays enabled for another try.
    connect(BtnPesquisa, &QPushButton::clicked, this,
            [this] { ExecutaMostrandoErro([this] { Pesquisa(); }); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGReembolsos, &QAbstractItemView::doubleClicked, this, [this] { InverteMarca(); });
    MostraDados(false);
    resize(620, 420);
}

// The data source is a child of the dialog and is deleted after the members, so it would outlive
// selecao_ with a pointer to it. Detaching it first prevents that.
TSelReembolsosApurar::~TSelReembolsosApurar() {
    fonte_->SetDataSet(nullptr);
    selecao_->Close();
}

TClientDataSet& TSelReembolsosApurar::cdsSelecao() const {
    return *selecao_;
}

// Keeps exactly one of the two panels enabled.
void TSelReembolsosApurar::MostraDados(bool Dados) {
    PanelDados->setEnabled(Dados);
    PanelSelecao->setEnabled(!Dados);
}

// Searches by company, customer, calculation and period, then rebuilds the marks from the
// calculation's list. Marks from an earlier search are not carried over.
void TSelReembolsosApurar::Pesquisa() {
    selecao_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                 {u"iFK_Entidades"_s, cliente_},
                                 {u"iFK_ApuracaoReembolsos"_s, apuracao_},
                                 {u"dInicial"_s, ToQDate(EdDataInicial->AsDate())},
                                 {u"dFinal"_s, ToQDate(EdDataFinal->AsDate())}});
    // the rows the calculation already holds come marked
    QSet<int> daApuracao;
    // An inactive list simply leaves the set empty, and then no row comes marked.
    if (reembolsos_.Active())
        for (reembolsos_.First(); !reembolsos_.Eof(); reembolsos_.Next())
            daApuracao.insert(InteiroCampo(reembolsos_, u"PK"));
    TClientDataSet& s = *selecao_;
    // Keeps the grid from following the cursor through the whole walk.
    s.DisableControls();
    // Each row gets an explicit value. With 4 and 9 in the calculation and candidates 4 and 7, row
    // 4 receives "X" and row 7 a blank.
    for (s.First(); !s.Eof(); s.Next())
        selecao_->MarcaLinha(daApuracao.contains(InteiroCampo(s, u"PK")), kMarca, u"X"_s, u" "_s);
    s.First();
    s.EnableControls();
    // The panel has to be enabled before the next line, since a widget inside a disabled panel
    // does not take the focus.
    MostraDados(true);
    DBGReembolsos->setFocus();
}

void TSelReembolsosApurar::InverteMarca() {
    TClientDataSet& s = *selecao_;
    if (!s.Active() || s.IsEmpty()) return;
    selecao_->MarcaLinha(!Marcado(s), kMarca, u"X"_s, u" "_s);
}

// Gives each row the same requested state instead of inverting it, so repeating the call changes
// nothing further.
void TSelReembolsosApurar::MarcaTodos(bool Marca) {
    TClientDataSet& s = *selecao_;
    if (!s.Active() || s.IsEmpty()) return;
    ParaCadaLinha(
        s, [this, Marca] { selecao_->MarcaLinha(Marca, kMarca, u"X"_s, u" "_s); }, true);
}

// Works in three passes: collect the marked keys, remove from the calculation's list what is not
// among them, then append what is still missing. With 4 and 9 in the list and 4 and 7 marked, 4
// stays untouched, 9 is deleted and 7 is appended.
void TSelReembolsosApurar::Confirma() {
    TClientDataSet& s = *selecao_;
    TClientDataSet& r = reembolsos_;
    QSet<int> marcados;
    if (s.Active())
        for (s.First(); !s.Eof(); s.Next())
            if (Marcado(s)) marcados.insert(InteiroCampo(s, u"PK"));
    r.DisableControls();
    // the list becomes the marked rows: a row that stays is kept as it is (removing and adding it
    // again would send the server two changes of one reimbursement)
    QSet<int> mantidos;
    r.First();
    // Next is called only for a kept row. Delete already leaves the cursor on the following row,
    // so advancing again would skip that one.
    while (!r.Eof()) {
        const int pk = InteiroCampo(r, u"PK");
        if (marcados.contains(pk)) {
            mantidos.insert(pk);
            r.Next();
        } else {
            r.Delete();
        }
    }
    if (s.Active())
        for (s.First(); !s.Eof(); s.Next()) {
            const int pk = InteiroCampo(s, u"PK");
            // Skips both unmarked rows and those the second pass kept, which would otherwise
            // appear twice.
            if (!marcados.contains(pk) || mantidos.contains(pk)) continue;
            r.Append();
            // The appended row carries the key of the existing reimbursement, not a new one, and
            // is tied to this calculation by the next field.
            r.FieldByName(u"PK")->SetAsInteger(pk);
            r.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(apuracao_);
            // A zero title is not written, so the foreign key stays as Append left it instead of
            // pointing to record 0.
            if (const int titulo = InteiroCampo(s, u"FK_TITULOPAGARRECEBER"); titulo != 0)
                r.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(titulo);
            r.FieldByName(u"FK_ENTIDADES")->SetAsInteger(cliente_);
            // FindField returns null for an absent column, which makes this one optional; the
            // columns set through FieldByName must exist.
            if (TField* e = r.FindField(u"FK_EMPRESAS")) e->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
            for (const char16_t* c : {u"CODIGO", u"DATA", u"VALOR", u"DEBITOCREDITO", u"DESCRICAOHISTORICO"})
                r.FieldByName(QString::fromUtf16(c))->SetValue(s.FieldByName(QString::fromUtf16(c))->Value());
            r.Post();
        }
    r.First();
    r.EnableControls();
    MostraDados(false);
    accept();
}

// Closing the dataset discards the marks and makes it inactive. That is what lets a second Esc
// pass keyPressEvent's test and close the dialog.
void TSelReembolsosApurar::Cancela() {
    selecao_->Close();
    MostraDados(false);
    EdDataInicial->setFocus();
}

bool TSelReembolsosApurar::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DBGReembolsos && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        // Returning true consumes a marking key, so the grid does not act on it as well.
        if (TrataTeclaMarcacao(k, [this] { InverteMarca(); }, [this](bool m) { MarcaTodos(m); })) return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void TSelReembolsosApurar::keyPressEvent(QKeyEvent* e) {
    // Esc steps back from the list to the selection first
    if (e->key() == Qt::Key_Escape && selecao_->Active()) {
        Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreSelReembolsosApurar(QWidget* Owner, int PkCliente, int PkApuracao, TClientDataSet& Reembolsos) {
    TCvRemoteServer* conexao = nullptr;
    // Borrows the connection of the master dataset, so the candidates come from the same module as
    // the calculation. It stays null when the master is absent or of another type.
    if (auto* mestre = dynamic_cast<TCvClientDataSet*>(Reembolsos.Master())) conexao = mestre->RemoteServer();
    auto form = std::make_unique<TSelReembolsosApurar>(Owner, PkCliente, PkApuracao, Reembolsos, conexao);
    ShowFormModal(form.get());
}
