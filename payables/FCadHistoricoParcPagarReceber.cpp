/*
 * Shows the occurrences of one instalment, payable or receivable, and lets the user add, delete
 * and print them or go to the record that caused one. AbreHistorico loads the instalment's header
 * and then its history; each scroll of that dataset refreshes the detail fields through
 * MostraLinha, and AtualizaEstado derives what is enabled. Insertion is a state of the form,
 * inserindo_: the typed values reach the dataset only in Grava. Saving and deleting first ask the
 * rules with a copy from Ocorrencias, then work in a transaction and reload.
 */
#include "payables/FCadHistoricoParcPagarReceber.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/ListasCicloParcelas.h"
#include "payables/RegrasOcorrencias.h"
#include "payables/RelHistoricoParcela.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// In a QDialog push buttons are auto-default, so Enter in a field could press one of them;
// switching that off avoids an accidental save or delete. The parent widget owns the button.
QPushButton* BotaoBarra(QWidget* pai, QHBoxLayout* l, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// An empty date gives an empty text instead of a formatted meaningless day.
QString TextoData(TDateTime d) {
    return EhDataVazia(d) ? QString() : ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

// Uses the Brazilian format whatever the system locale is: 1234.5 becomes "1.234,50".
QString TextoValor(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// The account of the settlement that wrote an occurrence, as the history shows it.
QString ContaCorrente(const TClientDataSet& ds) {
    // Without an account the whole text is empty, so that no bare " - Ag: " separators appear.
    // With account 123, agency 45 and bank X it reads "123 - Ag: 45 - X".
    if (ds.FieldByName(u"CONTACORRENTE")->IsNull()) return {};
    return ds.FieldByName(u"CONTACORRENTE")->AsString().trimmed() + u" - Ag: "_s +
           ds.FieldByName(u"CODIGOAGENCIA")->AsString().trimmed() + u" - "_s +
           ds.FieldByName(u"DESCRICAOBANCO")->AsString().trimmed();
}

} // namespace

// Only creates and places the buttons; their actions are connected by the form, which also
// controls their enabled state.
TBarHistoricoTitulos::TBarHistoricoTitulos(QWidget* parent) : QFrame(parent) {
    setObjectName(u"TBarHistoricoTitulos"_s);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    BotaoGrava = BotaoBarra(this, l, u"BotaoGrava"_s, u"Grava"_s);
    BotaoCancela = BotaoBarra(this, l, u"BotaoCancela"_s, u"Cancela"_s);
    BotaoInclue = BotaoBarra(this, l, u"BotaoInclue"_s, u"Inclui"_s);
    BotaoExclue = BotaoBarra(this, l, u"BotaoExclue"_s, u"Exclui"_s);
    BotaoPrimeiro = BotaoBarra(this, l, u"BotaoPrimeiro"_s, u"|<"_s);
    BotaoAnterior = BotaoBarra(this, l, u"BotaoAnterior"_s, u"<"_s);
    BotaoPosterior = BotaoBarra(this, l, u"BotaoPosterior"_s, u">"_s);
    BotaoUltimo = BotaoBarra(this, l, u"BotaoUltimo"_s, u">|"_s);
    BotaoImprime = BotaoBarra(this, l, u"BotaoImprime"_s, u"Imprime"_s);
    l->addStretch();
}

// The key decides more than the first record: comChave_ keeps the instalment combo locked for the
// whole life of the form when it was opened for a given instalment.
TCadHistoricoParcPagarReceber::TCadHistoricoParcPagarReceber(QWidget* owner, QChar PagarReceber, int PkParcela)
    : QDialog(owner), lado_(PagarReceber), comChave_(PkParcela != 0) {
    // This name is also the key under which LeDireitosForm finds the user's rights, and the opener
    // checks access with the same text. Renaming it in one place would separate the two.
    setObjectName(u"CadHistoricoParcPagarReceber"_s);
    setWindowTitle(u"Histórico de Parcelas a "_s + TextoLado(lado_));
    auto* v = new QVBoxLayout(this);

    auto* cab = new QGridLayout;
    DBLCBTitulos = new QComboBox(this);
    DBLCBTitulos->setObjectName(u"DBLCBTitulos"_s);
    DBLCBTitulos->setMinimumWidth(420);
    const auto rotulo = [this](const QString& nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    LblEntidade = new QLabel(EntidadeLado(lado_), this);
    LblEntidade->setObjectName(u"LblEntidade"_s);
    LblNome = rotulo(u"LblNome"_s);
    LblEmissao = rotulo(u"LblEmissao"_s);
    LblValorTotal = rotulo(u"LblValorTotal"_s);
    LblHistorico = rotulo(u"LblHistorico"_s);
    LblVencimento = rotulo(u"LblVencimento"_s);
    LblValorParcela = rotulo(u"LblValorParcela"_s);
    LblNumeroParcela = rotulo(u"LblNumeroParcela"_s);
    cab->addWidget(new QLabel(u"Titulo"_s, this), 0, 0);
    cab->addWidget(DBLCBTitulos, 0, 1, 1, 5);
    cab->addWidget(LblEntidade, 1, 0);
    cab->addWidget(LblNome, 1, 1, 1, 5);
    cab->addWidget(new QLabel(u"Emissão"_s, this), 2, 0);
    cab->addWidget(LblEmissao, 2, 1);
    cab->addWidget(new QLabel(u"Valor Total"_s, this), 2, 2);
    cab->addWidget(LblValorTotal, 2, 3);
    cab->addWidget(new QLabel(u"Histórico"_s, this), 3, 0);
    cab->addWidget(LblHistorico, 3, 1, 1, 5);
    cab->addWidget(new QLabel(u"Vencimento"_s, this), 4, 0);
    cab->addWidget(LblVencimento, 4, 1);
    cab->addWidget(new QLabel(u"Valor Parcela"_s, this), 4, 2);
    cab->addWidget(LblValorParcela, 4, 3);
    cab->addWidget(new QLabel(u"Nº Parc."_s, this), 4, 4);
    cab->addWidget(LblNumeroParcela, 4, 5);
    v->addLayout(cab);

    ToolBar = new TBarHistoricoTitulos(this);
    v->addWidget(ToolBar);

    auto* dados = new QHBoxLayout;
    DBGHistorico = new TCvDbGrid(this);
    DBGHistorico->setObjectName(u"DBGHistorico"_s);
    DBGHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dados->addWidget(DBGHistorico, 1);
    auto* f = new QFormLayout;
    DbLCBStatus = new QComboBox(this);
    DbLCBStatus->setObjectName(u"DbLCBStatus"_s);
    DEDData = new TCvEditDate(this);
    DEDData->setObjectName(u"DEDData"_s);
    DBMObservacao = new QPlainTextEdit(this);
    DBMObservacao->setObjectName(u"DBMObservacao"_s);
    DBMObservacao->setMaximumHeight(70);
    // Settlement data comes from the occurrence's origin, so these fields display it and are not
    // saved by Grava.
    const auto somenteLeitura = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        return e;
    };
    DBEValorBaixa = somenteLeitura(u"DBEValorBaixa"_s);
    DBENumeroBaixa = somenteLeitura(u"DBENumeroBaixa"_s);
    DBEDocumentoBaixa = somenteLeitura(u"DBEDocumentoBaixa"_s);
    DBEContaCorrente = somenteLeitura(u"DBEContaCorrente"_s);
    BtnIrOrigem = new QPushButton(u"Ir"_s, this);
    BtnIrOrigem->setObjectName(u"BtnIrOrigem"_s);
    BtnIrOrigem->setAutoDefault(false);
    f->addRow(u"Status"_s, DbLCBStatus);
    f->addRow(u"Data"_s, DEDData);
    f->addRow(u"Observação"_s, DBMObservacao);
    f->addRow(u"Valor Baixa"_s, DBEValorBaixa);
    f->addRow(u"Número Baixa"_s, DBENumeroBaixa);
    f->addRow(u"Documento Baixa"_s, DBEDocumentoBaixa);
    f->addRow(u"Conta Corrente"_s, DBEContaCorrente);
    f->addRow(BtnIrOrigem);
    dados->addLayout(f);
    v->addLayout(dados, 1);

    // Both sides use this one module; payables and receivables are told apart by lado_ and by the
    // instalment's key, not by the connection.
    conexao_ = ConexaoModulo(u"DmCadTitulosReceber"_s);
    // Each dataset keeps a raw pointer to the connection, so conexao_ must stay alive for as long
    // as they do.
    const auto novo = [this](const QString& nome, const QString& provider) {
        auto ds = std::make_unique<TCvClientDataSet>(nome, this);
        ds->SetRemoteServer(conexao_.get());
        ds->SetProviderName(provider);
        return ds;
    };
    cdsHistorico_ = novo(u"cdsHistoricoTitulo"_s, u"dspHistoricoTitulo"_s);
    cdsParcelasEmAberto_ = novo(u"cdsParcelasEmAberto"_s, u"dspParcelasEmAberto"_s);
    cdsHistParcEmAberto_ = novo(u"cdsHistParcEmAberto"_s, u"dspHistParcEmAberto"_s);
    // Because of this handler the navigation buttons and the grid only have to move the cursor. It
    // also fires during internal loops over the history, which is why MostraLinha has its guard.
    cdsHistorico_->AfterScroll = [this](TClientDataSet&) { MostraLinha(); };
    dsHistorico_ = new TDataSource(this);
    dsHistorico_->SetDataSet(cdsHistorico_.get());
    DBGHistorico->SetDataSource(dsHistorico_);
    DBGHistorico->SetColunas(
        std::vector<TColunaDbGrid>{{u"DATA"_s, u"Data"_s}, {u"DESCRICAOSTATUS"_s, u"Descrição"_s}});

    // the company's instalments of the side
    DBLCBTitulos->addItem(QString(), 0);
    // The blank first entry with key 0 stands for "no instalment"; without a server connection it
    // is the only one.
    if (Ambiente && Ambiente->RemoteServer) {
        // Each coalesce matters, because one null operand would make the whole concatenated text
        // null. An instalment due on 5 March 2024 reads like "DOC | 05/03/2024 | 150.00 | NAME",
        // the lpad calls supplying the leading zeros.
        auto ds = CriaConsultaGenerica(
            u"select P.PK, trim(coalesce(P.DOCUMENTOPARCELA, '')) || ' | ' ||\n"
            "  coalesce(lpad(extract(day from P.DATAVENCIMENTO), 2, '0') || '/' ||\n"
            "  lpad(extract(month from P.DATAVENCIMENTO), 2, '0') || '/' || extract(year from P.DATAVENCIMENTO), '')\n"
            "  || ' | ' || coalesce(cast(P.VALORTOTAL as varchar(20)), '') || ' | ' || coalesce(trim(E.NOME), '')\n"
            "  as TEXTO\n"
            "from PARCPAGARRECEBER P\n"
            "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
            "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
            "where T.PAGARRECEBER = :SPAGARRECEBER and T.FK_EMPRESAS = :FK_EMPRESAS\n"
            "order by P.DOCUMENTOPARCELA, P.PK"_s,
            {{u"SPAGARRECEBER"_s, QString(lado_ == u'P' ? u'P' : u'R')}, {u"FK_EMPRESAS"_s, Ambiente->PkEmpresa}});
        ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
            DBLCBTitulos->addItem(ds->FieldByName(u"TEXTO")->AsString(), ds->FieldByName(u"PK")->AsInteger());
    }
    // The complete status list has to exist before a history is opened, since MostraLinha
    // positions this combo on the status of the current row.
    PreencheStatus(false);

    // the rights of the form's toolbar (the access itself is checked by the opener)
    TDireitosToolBar d{true, true, true, true, true};
    // The rights are taken over only when LeDireitosForm returns true; otherwise the pode members
    // keep the values they already had.
    if (LeDireitosForm(objectName(), Ambiente ? Ambiente->PkUsuario : 0, d)) {
        podeIncluir_ = d.Inclue;
        podeExcluir_ = d.Exclue;
        podeImprimir_ = d.Imprime;
    }

    // The activated signal comes only from the user's choice, not from positioning the combo in
    // code, so the PosicionaCombo call below does not load the history a second time.
    connect(DBLCBTitulos, &QComboBox::activated, this, [this] { AbreHistorico(ChaveCombo(DBLCBTitulos)); });
    connect(ToolBar->BotaoInclue, &QPushButton::clicked, this, [this] { Inclue(); });
    connect(ToolBar->BotaoGrava, &QPushButton::clicked, this, [this] { Grava(); });
    connect(ToolBar->BotaoCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(ToolBar->BotaoExclue, &QPushButton::clicked, this, [this] { Exclue(); });
    connect(ToolBar->BotaoImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(ToolBar->BotaoPrimeiro, &QPushButton::clicked, this, [this] { cdsHistorico_->First(); });
    connect(ToolBar->BotaoAnterior, &QPushButton::clicked, this, [this] { cdsHistorico_->Prior(); });
    connect(ToolBar->BotaoPosterior, &QPushButton::clicked, this, [this] { cdsHistorico_->Next(); });
    connect(ToolBar->BotaoUltimo, &QPushButton::clicked, this, [this] { cdsHistorico_->Last(); });
    connect(BtnIrOrigem, &QPushButton::clicked, this, [this] { IrOrigem(); });
    connect(DBGHistorico, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click obeys the button's state, so a row without a reachable origin does
        // nothing.
        if (BtnIrOrigem->isEnabled()) IrOrigem();
    });

    if (PkParcela != 0) {
        PosicionaCombo(DBLCBTitulos, PkParcela);
        AbreHistorico(PkParcela);
    }
    // Needed when the form opens without a key, because then AbreHistorico has not run and no
    // state has been set yet.
    AtualizaEstado();
}

TCadHistoricoParcPagarReceber::~TCadHistoricoParcPagarReceber() {
    // The grid is a child widget and is destroyed by the base class after the members of this
    // class. Detaching it first keeps it from using a dataset that is already gone.
    DBGHistorico->SetDataSource(nullptr);
    cdsHistorico_->Close();
}

QString TCadHistoricoParcPagarReceber::Descricao(int Status) const {
    // The combo alone is not enough: while inserting it holds just the manual statuses, yet the
    // rules may ask for the description of another one. The shared status table answers in that
    // case, and an unknown status gives an empty text.
    for (int i = 0; i < DbLCBStatus->count(); ++i)
        if (DbLCBStatus->itemData(i).toInt() == Status) return DbLCBStatus->itemText(i);
    TCvClientDataSet* s = DMLumetra ? DMLumetra->cdsStatusParcPagarReceber : nullptr;
    if (s && s->Active() && s->Locate(u"PK"_s, Status)) return s->FieldByName(u"DESCRICAO")->AsString().trimmed();
    return {};
}

// Clears the combo and fills it again, so the selection is lost and callers must position it
// afterwards.
void TCadHistoricoParcPagarReceber::PreencheStatus(bool SoManuais) {
    DbLCBStatus->clear();
    // the static list of the application data module; the status table itself when it is not
    // at hand
    std::unique_ptr<TCvClientDataSet> consulta;
    TCvClientDataSet* s = DMLumetra ? DMLumetra->cdsStatusParcPagarReceber : nullptr;
    if (s && !s->Active()) {
        try {
            s->Open();
        } catch (const std::exception&) {
            // A failure to open the shared table is not reported; it only leads to the direct
            // query below.
            s = nullptr;
        }
    }
    if (!s || !s->Active()) {
        // With neither the table nor a server the list stays empty, and the form can still be
        // built.
        if (!Ambiente || !Ambiente->RemoteServer) return;
        // The query is owned by a variable declared outside this block, because s keeps pointing
        // to it through the loop that follows.
        consulta = CriaConsultaGenerica(u"select PK, DESCRICAO from STATUSPARCPAGARRECEBER order by PK"_s);
        consulta->Open();
        s = consulta.get();
    }
    // while inserting only the manual occurrences are offered
    for (s->First(); !s->Eof(); s->Next()) {
        const int pk = s->FieldByName(u"PK")->AsInteger();
        // Keeps statuses 3 to 9 when only manual ones are wanted: 2 and 10 are skipped, 3 and 9
        // are added.
        if (SoManuais && (pk <= 2 || pk >= 10)) continue;
        DbLCBStatus->addItem(s->FieldByName(u"DESCRICAO")->AsString().trimmed(), pk);
    }
}

// Forgets the previous instalment before looking for the new one, so that a failed load leaves an
// empty form and not a mixture of two. PkParcela must stay a copy: callers pass pkParcela_ itself,
// which is set to 0 here before the parameter is used.
bool TCadHistoricoParcPagarReceber::AbreHistorico(int PkParcela) {
    cdsHistorico_->Close();
    pkParcela_ = 0;
    documento_.clear();
    valorParcela_ = Currency();
    for (QLabel* l :
         {LblNome, LblEmissao, LblValorTotal, LblHistorico, LblVencimento, LblValorParcela, LblNumeroParcela})
        l->clear();
    if (PkParcela == 0 || !Ambiente || !Ambiente->RemoteServer) {
        AtualizaEstado();
        return false;
    }
    // Company and side are checked along with the key, so an instalment of another company, or a
    // receivable asked for in the payables form, is treated as not found. QUANTIDADE counts the
    // title's instalments, and Propaga needs it.
    auto p = CriaConsultaGenerica(
        u"select P.PK, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.VALORPARCELA, P.NUMERODAPARCELA,\n"
        "  T.PK as PKTITULO, T.DATAEMISSAO, T.VALORTOTAL, T.DESCRICAOHISTORICO, E.NOME,\n"
        "  (select count(*) from PARCPAGARRECEBER X where X.FK_TITULOPAGARRECEBER = T.PK) as QUANTIDADE\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where P.PK = :PK and T.FK_EMPRESAS = :EMPRESA and T.PAGARRECEBER = :LADO"_s,
        {{u"PK"_s, PkParcela},
         {u"EMPRESA"_s, Ambiente->PkEmpresa},
         {u"LADO"_s, QString(lado_ == u'P' ? u'P' : u'R')}});
    p->Open();
    if (p->IsEmpty()) {
        AtualizaEstado();
        return false;
    }
    // The members are filled only once the row is known to exist; a pkParcela_ of 0 therefore
    // means nothing is loaded.
    pkParcela_ = PkParcela;
    pkTitulo_ = p->FieldByName(u"PKTITULO")->AsInteger();
    numeroParcela_ = p->FieldByName(u"NUMERODAPARCELA")->AsInteger();
    quantidadeParcelas_ = p->FieldByName(u"QUANTIDADE")->AsInteger();
    // Kept beyond the display, because Grava refuses occurrences dated before the title was
    // issued.
    emissao_ = p->FieldByName(u"DATAEMISSAO")->AsDateTime();
    vencimento_ = p->FieldByName(u"DATAVENCIMENTO")->AsDateTime();
    LblNome->setText(p->FieldByName(u"NOME")->AsString());
    LblEmissao->setText(TextoData(emissao_));
    LblValorTotal->setText(TextoValor(p->FieldByName(u"VALORTOTAL")->AsCurrency().ToDouble()));
    LblHistorico->setText(p->FieldByName(u"DESCRICAOHISTORICO")->AsString());
    LblVencimento->setText(TextoData(vencimento_));
    documento_ = p->FieldByName(u"DOCUMENTOPARCELA")->AsString();
    valorParcela_ = p->FieldByName(u"VALORPARCELA")->AsCurrency();
    LblValorParcela->setText(TextoValor(valorParcela_.ToDouble()));
    LblNumeroParcela->setText(QString::number(numeroParcela_));

    PreparaParametros(*cdsHistorico_);
    DefineParametroCiclo(*cdsHistorico_, ftInteger, u"iPk"_s, PkParcela);
    // Ordering by date and then key puts the latest occurrence last, and of two on the same day
    // the one with the higher key. DescricaoStatus depends on this order.
    cdsHistorico_->SetIndexFieldNames(u"DATA;PK"_s);
    cdsHistorico_->Open();
    cdsHistorico_->Last();
    // Called directly as well, so that the detail fields are right even for an empty history,
    // where Last has no row to move to.
    MostraLinha();
    AtualizaEstado();
    return true;
}

std::vector<TOcorrenciaParcela> TCadHistoricoParcPagarReceber::Ocorrencias() const {
    // the working copy of the rules: the saved occurrences, never the row being inserted
    std::vector<TOcorrenciaParcela> h;
    TClientDataSet& ds = *cdsHistorico_;
    if (!ds.Active()) return h;
    // The method is const, yet it moves the cursor of the dataset on screen; the bookmark brings
    // the user's row back after the loop.
    const TBookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        h.push_back({ds.FieldByName(u"PK")->AsInteger(), std::floor(ds.FieldByName(u"DATA")->AsDateTime()),
                     ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->AsInteger()});
    if (b) ds.GotoBookmark(b);
    return h;
}

QString TCadHistoricoParcPagarReceber::DescricaoStatus() const {
    TClientDataSet& ds = *cdsHistorico_;
    // A closed or empty history gives an empty text. Otherwise the last row in index order
    // supplies the current status, and the cursor is put back.
    if (!ds.Active() || ds.IsEmpty()) return {};
    const TBookmark b = ds.GetBookmark();
    ds.Last();
    const QString d = ds.FieldByName(u"DESCRICAOSTATUS")->AsString().trimmed();
    if (b) ds.GotoBookmark(b);
    return d;
}

void TCadHistoricoParcPagarReceber::MostraLinha() {
    // While inserting, the controls hold what the user typed. Grava calls Ocorrencias, whose loop
    // scrolls the dataset, and without this return those values would be replaced by the stored
    // rows.
    if (inserindo_) return;
    TClientDataSet& ds = *cdsHistorico_;
    const bool linha = ds.Active() && !ds.IsEmpty();
    PosicionaCombo(DbLCBStatus, linha ? ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->AsInteger() : 0);
    // Key 0 has no status in the combo, so the selection is removed explicitly when there is no
    // row.
    if (!linha) DbLCBStatus->setCurrentIndex(-1);
    DEDData->SetAsDate(linha ? ds.FieldByName(u"DATA")->AsDateTime() : DataVazia);
    DBMObservacao->setPlainText(linha ? ds.FieldByName(u"OBSERVACAO")->AsString() : QString());
    // Value, number and document are shown only for an occurrence written by a settlement; the
    // account needs just a row, since ContaCorrente tests its own null.
    const bool baixa = linha && !ds.FieldByName(u"PKBAIXAPAGARRECEBER")->IsNull();
    DBEValorBaixa->setText(baixa ? TextoValor(ds.FieldByName(u"VALORBAIXA")->AsCurrency().ToDouble()) : QString());
    DBENumeroBaixa->setText(baixa ? ds.FieldByName(u"NUMEROBAIXA")->AsString() : QString());
    DBEDocumentoBaixa->setText(baixa ? ds.FieldByName(u"DOCUMENTOBAIXA")->AsString() : QString());
    DBEContaCorrente->setText(linha ? ContaCorrente(ds) : QString());
    AtualizaEstado();
}

// Recomputes every enabled state from the insertion flag, the dataset and the rights, without
// remembering earlier states. Call it after changing any of these.
void TCadHistoricoParcPagarReceber::AtualizaEstado() {
    TClientDataSet& ds = *cdsHistorico_;
    const bool aberto = ds.Active();
    const bool linha = aberto && !ds.IsEmpty();
    DBLCBTitulos->setEnabled(!comChave_ && !inserindo_);
    DBGHistorico->setEnabled(!inserindo_);
    ToolBar->BotaoInclue->setEnabled(aberto && !inserindo_ && podeIncluir_);
    ToolBar->BotaoExclue->setEnabled(linha && !inserindo_ && podeExcluir_);
    ToolBar->BotaoGrava->setEnabled(inserindo_);
    ToolBar->BotaoCancela->setEnabled(inserindo_);
    ToolBar->BotaoImprime->setEnabled(linha && !inserindo_ && podeImprimir_);
    for (QPushButton* b : {ToolBar->BotaoPrimeiro, ToolBar->BotaoAnterior, ToolBar->BotaoPosterior, ToolBar->BotaoUltimo})
        b->setEnabled(linha && !inserindo_);
    DbLCBStatus->setEnabled(inserindo_);
    DEDData->setEnabled(inserindo_);
    DBMObservacao->setReadOnly(!inserindo_);
    // A discount is looked at before a settlement, the same precedence as in IrOrigem; the two
    // must agree or the button would promise a different target. The opening must also be
    // registered, otherwise the button stays off.
    bool origem = false;
    if (linha && !inserindo_) {
        if (!ds.FieldByName(u"FK_DESCONTODUPLICATAS")->IsNull())
            origem = AberturaRegistrada(u"AbreCadDescontoDuplicatas"_s);
        else if (!ds.FieldByName(u"PKBAIXAPAGARRECEBER")->IsNull())
            origem = AberturaRegistrada(lado_ == u'P' ? u"AbreCadBaixaTitulosPagar"_s : u"AbreCadBaixaTitulosReceber"_s);
    }
    BtnIrOrigem->setEnabled(origem);
}

// Switches the form into insertion without adding a row to the dataset, which is why giving up
// costs nothing there. Calling it again during an insertion just returns true.
bool TCadHistoricoParcPagarReceber::Inclue() {
    if (inserindo_) return true;
    if (!cdsHistorico_->Active() || !podeIncluir_) return false;
    // The rules answer with a message, and an empty one means that the history accepts another
    // occurrence.
    const QString m = ValidaInclusaoOcorrencia(Ocorrencias(), [this](int s) { return Descricao(s); });
    if (!m.isEmpty()) {
        Mensagem(m, 1);
        return false;
    }
    // Set before the controls are changed, so that a scroll in between cannot write the current
    // row over them.
    inserindo_ = true;
    PreencheStatus(true);
    DbLCBStatus->setCurrentIndex(-1);
    DEDData->SetAsDate(Date());
    DBMObservacao->clear();
    for (QLineEdit* e : {DBEValorBaixa, DBENumeroBaixa, DBEDocumentoBaixa, DBEContaCorrente})
        e->clear();
    AtualizaEstado();
    DbLCBStatus->setFocus();
    return true;
}

void TCadHistoricoParcPagarReceber::Cancela() {
    if (!inserindo_) return;
    // The flag has to fall first, because MostraLinha returns at once while it is set. The full
    // list must be back before it too: the row may have a status such as 1 or 10, which the manual
    // list lacks.
    inserindo_ = false;
    PreencheStatus(false);
    MostraLinha();
}

// Checks the required fields, the issue date and the rules in that order, setting the focus where
// one field is to blame, then writes. The form stays in insertion after any failure, with the
// typed values kept for correction.
bool TCadHistoricoParcPagarReceber::Grava() {
    if (!inserindo_) return false;
    const int status = DbLCBStatus->currentIndex() < 0 ? 0 : DbLCBStatus->currentData().toInt();
    const TDateTime data = std::floor(DEDData->AsDate());
    if (status == 0) {
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        DbLCBStatus->setFocus();
        return false;
    }
    if (EhDataVazia(data)) {
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        DEDData->setFocus();
        return false;
    }
    // Both sides are whole days, so an occurrence on the day of issue is accepted even if the
    // title carries a later time.
    if (data < std::floor(emissao_)) {
        Mensagem(u"Data menor que Data de Emissão"_s, 1);
        DEDData->setFocus();
        return false;
    }
    const QString m = ValidaNovaOcorrencia(Ocorrencias(), status, data, 0, [this](int s) { return Descricao(s); });
    if (!m.isEmpty()) {
        Mensagem(m, 1);
        return false;
    }
    // Text beyond 120 characters is cut before it is used, so the instalment and those reached by
    // Propaga receive the same note.
    const QString observacao = DBMObservacao->toPlainText().left(120);
    TCvClientDataSet& ds = *cdsHistorico_;
    bool gravou = false;
    try {
        // The key is taken before the transaction starts; after a failed save the number is not
        // reused by this code, and gaps may remain.
        const int pk = int(LeGenerator(u"g_historicoparcpagarreceber"_s));
        ds.IniciaTransacao();
        try {
            ds.Append();
            ds.FieldByName(u"PK")->SetAsInteger(pk);
            ds.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(pkParcela_);
            ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(status);
            ds.FieldByName(u"DATA")->SetAsDateTime(data);
            if (!observacao.isEmpty()) ds.FieldByName(u"OBSERVACAO")->SetAsString(observacao);
            ds.Post();
            // A result other than 0 means that some update was not applied. The exception with an
            // empty message forces the rollback without showing a further text here.
            if (ds.ApplyUpdates(0) != 0) throw Exception(QString());
            // Cancellation and loss may extend to other instalments. This runs before the commit,
            // so that either all of them receive the occurrence or none does.
            if ((status == spCancelado || status == spPerda) && !Propaga(status, data, observacao))
                throw Exception(QString());
            ds.CommitTransacao();
            gravou = true;
        } catch (...) {
            // Undoes the transaction for any kind of exception and passes it on; the outer
            // handlers only choose the message.
            ds.RollBackTransacao();
            throw;
        }
    } catch (const Exception& e) {
        if (!e.Message().isEmpty()) Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    if (!gravou) {
        // The rollback covers the database, while the appended row is still pending in the client
        // dataset and has to be dropped separately.
        if (ds.Active()) ds.CancelUpdates();
        return false;
    }
    // Insertion ends before the reload, otherwise the reopened history would not be shown in the
    // detail fields.
    inserindo_ = false;
    PreencheStatus(false);
    AbreHistorico(pkParcela_);
    // batch insertion: the next occurrence may follow at once, while the rules allow one
    if (ValidaInclusaoOcorrencia(Ocorrencias(), [this](int s) { return Descricao(s); }).isEmpty()) Inclue();
    return true;
}

bool TCadHistoricoParcPagarReceber::Propaga(int Status, TDateTime Data, const QString& Observacao) {
    // A title with a single instalment has nothing to extend to. Here true means "no obstacle",
    // not "something was written"; false makes Grava roll everything back.
    if (quantidadeParcelas_ <= 1) return true;
    const QString nome = Status == spCancelado ? u"Cancelado"_s : u"Perda"_s;
    const uint16_t r = MensagemBotoes(u"Existem outras parcelas abertas para este título. Deseja atribuir \""_s + nome +
                                          u"\" para ?"_s,
                                      3, {u"Nenhuma"_s, u"Posteriores"_s, u"Todas"_s});
    // The answer is the position of the button: 0 none, 1 later ones, 2 all. Any other value is
    // treated as none, and the occurrence of the current instalment is still saved.
    if (r != 1 && r != 2) return true;
    TCvClientDataSet& p = *cdsParcelasEmAberto_;
    p.Close();
    PreparaParametros(p);
    DefineParametroCiclo(p, ftInteger, u"iPkTitulo"_s, pkTitulo_);
    DefineParametroCiclo(p, ftString, u"sRefresh"_s, u"N"_s);
    // The number of the current instalment goes along as the reference for "later". For instalment
    // 3 with "Posteriores" the provider receives 3 and S, with "Todas" 3 and N.
    DefineParametroCiclo(p, ftInteger, u"iNumeroParcela"_s, numeroParcela_);
    DefineParametroCiclo(p, ftString, u"sPosteriores"_s, r == 1 ? u"S"_s : u"N"_s);
    p.Open();
    TCvClientDataSet& o = *cdsHistParcEmAberto_;
    o.Close();
    o.Open();
    // Has to follow Open, when the field exists, and precede the first Post, which would otherwise
    // reject rows whose PK is left null.
    o.FieldByName(u"PK"_s)->SetRequired(false);
    for (p.First(); !p.Eof(); p.Next()) {
        // the key comes from the database
        o.Append();
        o.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(p.FieldByName(u"PK")->AsInteger());
        o.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(Status);
        o.FieldByName(u"DATA")->SetAsDateTime(Data);
        if (!Observacao.isEmpty()) o.FieldByName(u"OBSERVACAO")->SetAsString(Observacao);
        o.Post();
    }
    p.Close();
    // The rows are sent in one go after the loop. No transaction is opened or closed here, because
    // the one started by Grava covers them.
    const bool ok = o.ApplyUpdates(0) == 0;
    if (!ok) o.CancelUpdates();
    o.Close();
    return ok;
}

bool TCadHistoricoParcPagarReceber::Exclue() {
    TCvClientDataSet& ds = *cdsHistorico_;
    if (inserindo_ || !ds.Active() || ds.IsEmpty()) return false;
    // The row is copied before Ocorrencias runs, so the rules and the later Locate both refer to
    // the occurrence the user had selected.
    const TOcorrenciaParcela alvo{ds.FieldByName(u"PK")->AsInteger(), std::floor(ds.FieldByName(u"DATA")->AsDateTime()),
                                  ds.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->AsInteger()};
    const QString m = ValidaExclusaoOcorrencia(Ocorrencias(), alvo, [this](int s) { return Descricao(s); });
    if (!m.isEmpty()) {
        Mensagem(m, 1);
        return false;
    }
    bool excluiu = false;
    try {
        // Makes sure that the cursor stands on the checked row, since Delete acts on whichever row
        // is current.
        ds.Locate(u"PK"_s, alvo.Pk);
        ds.IniciaTransacao();
        try {
            ds.Delete();
            if (ds.ApplyUpdates(0) != 0) throw Exception(QString());
            ds.CommitTransacao();
            excluiu = true;
        } catch (...) {
            ds.RollBackTransacao();
            throw;
        }
    } catch (const Exception& e) {
        if (!e.Message().isEmpty()) Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    // Removes the pending deletion from the client dataset after a failure; the reload that
    // follows then shows the stored state in either case.
    if (!excluiu && ds.Active()) ds.CancelUpdates();
    AbreHistorico(pkParcela_);
    return excluiu;
}

void TCadHistoricoParcPagarReceber::IrOrigem() {
    TClientDataSet& ds = *cdsHistorico_;
    if (!ds.Active() || ds.IsEmpty()) return;
    // The key is remembered because the reload closes the dataset, and with it the current
    // position.
    const int pk = ds.FieldByName(u"PK")->AsInteger();
    if (!ds.FieldByName(u"FK_DESCONTODUPLICATAS")->IsNull())
        ExecutaAbertura(u"AbreCadDescontoDuplicatas"_s, this, {ds.FieldByName(u"FK_DESCONTODUPLICATAS")->AsInteger()});
    else if (!ds.FieldByName(u"PKBAIXAPAGARRECEBER")->IsNull())
        ExecutaAbertura(lado_ == u'P' ? u"AbreCadBaixaTitulosPagar"_s : u"AbreCadBaixaTitulosReceber"_s, this,
                        {ds.FieldByName(u"PKBAIXAPAGARRECEBER")->AsInteger()});
    else
        return;
    // the origin may have changed or removed the occurrence
    AbreHistorico(pkParcela_);
    // Returns to the same occurrence if it still exists, otherwise to the first one.
    if (!cdsHistorico_->Locate(u"PK"_s, pk)) cdsHistorico_->First();
    MostraLinha();
}

// Gathers everything the report needs into a plain structure, so that printing does not depend on
// the cursor or on the dataset staying open. If the history is closed the result has the header
// data and no occurrences.
TDadosRelHistorico TCadHistoricoParcPagarReceber::DadosRelatorio() const {
    TDadosRelHistorico d;
    d.PagarReceber = lado_;
    d.Documento = documento_;
    d.Entidade = LblNome->text();
    d.Emissao = emissao_;
    d.Vencimento = vencimento_;
    d.ValorParcela = valorParcela_;
    d.Historico = LblHistorico->text();
    TClientDataSet& ds = *cdsHistorico_;
    if (!ds.Active()) return d;
    const TBookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TOcorrenciaRelHistorico o;
        o.Data = ds.FieldByName(u"DATA")->AsDateTime();
        o.Descricao = ds.FieldByName(u"DESCRICAOSTATUS")->AsString().trimmed();
        // Without a settlement the value and the document keep their initial state, just as the
        // form leaves these fields blank.
        if (!ds.FieldByName(u"PKBAIXAPAGARRECEBER")->IsNull()) {
            o.ValorBaixa = ds.FieldByName(u"VALORBAIXA")->AsCurrency();
            o.DocumentoBaixa = ds.FieldByName(u"DOCUMENTOBAIXA")->AsString();
        }
        o.ContaCorrente = ContaCorrente(ds);
        d.Ocorrencias.push_back(o);
    }
    if (b) ds.GotoBookmark(b);
    return d;
}

bool TCadHistoricoParcPagarReceber::Imprime() {
    if (!cdsHistorico_->Active() || cdsHistorico_->IsEmpty()) return false;
    // The two callbacks below hold a reference to this local; that works because Executa is called
    // before the function returns. Keeping the report for later use would require a copy.
    const TDadosRelHistorico dados = DadosRelatorio();
    TCvRelatorio r(this);
    r.Relatorio132Colunas = true;
    r.TituloCabecalho = u"Histórico da Parcela"_s;
    r.NomeFilaImpressao = u"Histórico da Parcela"_s;
    r.CabecalhoUsuario = [&dados] {
        // Each line goes one below the printer's current line, starting at column 0, so the header
        // and the occurrences follow one another without a line counter here.
        TCvPrinter* p = CvPrinter();
        for (const QString& l : CabecalhoRelHistorico(dados))
            p->Imprime(p->LinhaAtual() + 1, 0, false, l);
    };
    r.RotinaImpressao = [&dados] {
        TCvPrinter* p = CvPrinter();
        for (const TOcorrenciaRelHistorico& o : dados.Ocorrencias)
            p->Imprime(p->LinhaAtual() + 1, 0, false, LinhaRelHistorico(o));
    };
    return r.Executa();
}

void TCadHistoricoParcPagarReceber::keyPressEvent(QKeyEvent* e) {
    // During an insertion Esc gives up only the insertion. Otherwise the key reaches QDialog,
    // whose default is to close the dialog.
    if (e->key() == Qt::Key_Escape && inserindo_) {
        Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

// DescricaoStatus is the way back to the caller: it receives the latest status after the dialog
// closes. It stays unchanged when access is denied or no history is open, and becomes empty when
// the open history has no rows.
void AbreCadHistoricoParcPagarReceber(QWidget* Owner, int PkParcela, QChar PagarReceber, QString& DescricaoStatus) {
    if (!VerificaDireito(u"CadHistoricoParcPagarReceber"_s, tdAcesso)) return;
    // The form also has Owner as its parent, but the unique_ptr destroys it on return, so forms do
    // not pile up under the owner until that one closes.
    auto form = std::make_unique<TCadHistoricoParcPagarReceber>(Owner, PagarReceber, PkParcela);
    if (PkParcela != 0) form->ToolBar->BotaoInclue->setFocus();
    ShowFormModal(form.get());
    if (form->cdsHistoricoTitulo()->Active()) DescricaoStatus = form->DescricaoStatus();
}
