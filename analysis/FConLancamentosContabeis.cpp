/*
 * Shows a list of accounting entries in a read-only modal preview and tells the caller whether
 * they are to be generated. The constructor copies the entries into an in-memory dataset, which
 * feeds the grid and, through the data source's change signal, the detail fields below it.
 * LePlanoContas then reads the chart of accounts from the server into Plano, the map against which
 * both the account descriptions and the struck-out grid rows are decided. Until that map is loaded
 * the same code runs against an empty one, so loading it must end with a refresh of the details
 * and the grid. The current row also decides whether its source record can be opened.
 */
#include "analysis/FConLancamentosContabeis.h"

#include "framework/LibAberturas.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The preview's list: the entry fields it shows and goes by.
void CriaLista(TClientDataSet& ds) {
    // The constructor fills these fields by name, so a name changed here must change there too.
    // The grid shows six of them; TipoOrigem and PkOrigem are read to open the source record.
    const std::pair<const char16_t*, TFieldType> campos[] = {{u"Data", ftDate},
                                                             {u"Lote", ftInteger},
                                                             {u"Documento", ftString},
                                                             {u"ContaDebito", ftString},
                                                             {u"ContaCredito", ftString},
                                                             {u"Historico", ftString},
                                                             {u"Valor", ftCurrency},
                                                             {u"Origem", ftString},
                                                             {u"PkOrigem", ftInteger},
                                                             {u"TipoOrigem", ftInteger},
                                                             {u"iPkParcelasPagasBaixa", ftInteger},
                                                             {u"iPkMovtoContaCorrente", ftInteger}};
    for (const auto& [nome, tipo] : campos) {
        TFieldDef d;
        d.Name = QString::fromUtf16(nome);
        d.DataType = tipo;
        // Only string fields carry a size: 200 characters for Historico, 50 for the other texts,
        // and 0 for dates, numbers and currency.
        d.Size = tipo == ftString ? (d.Name == u"Historico"_s ? 200 : 50) : 0;
        ds.FieldDefs().push_back(d);
    }
    ds.CreateDataSet();
}

QLineEdit* SoLeitura(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

} // namespace

// The order matters: the dataset is filled before the grid is attached, and the change signal is
// connected only once the detail widgets exist, because its handler writes to them.
TConLancamentosContabeis::TConLancamentosContabeis(QWidget* Owner, const TListaLancamentos& Lancamentos,
                                                   int PkEmpresa)
    : QDialog(Owner), cds_(std::make_unique<TClientDataSet>(u"cdsLancamentosContabeis"_s)),
      empresa_(PkEmpresa) {
    setObjectName(u"ConLancamentosContabeis"_s);
    setWindowTitle(u"Visualiza Lancamentos Contábeis"_s);
    CriaLista(*cds_);
    // copied in the list's order (by Data), read-only from here on
    for (const TLancamentoContabil* l : Lancamentos.PorData()) {
        cds_->Append();
        cds_->FieldByName(u"Data")->SetAsDateTime(l->Data);
        cds_->FieldByName(u"Lote")->SetAsInteger(l->Lote);
        cds_->FieldByName(u"Documento")->SetAsString(l->Documento);
        cds_->FieldByName(u"ContaDebito")->SetAsString(l->ContaDebito);
        cds_->FieldByName(u"ContaCredito")->SetAsString(l->ContaCredito);
        cds_->FieldByName(u"Historico")->SetAsString(l->Historico);
        cds_->FieldByName(u"Valor")->SetAsCurrency(l->Valor);
        cds_->FieldByName(u"Origem")->SetAsString(l->Origem);
        cds_->FieldByName(u"PkOrigem")->SetAsInteger(l->PkOrigem);
        cds_->FieldByName(u"TipoOrigem")->SetAsInteger(l->TipoOrigem);
        cds_->FieldByName(u"iPkParcelasPagasBaixa")->SetAsInteger(l->iPkParcelasPagasBaixa);
        cds_->FieldByName(u"iPkMovtoContaCorrente")->SetAsInteger(l->iPkMovtoContaCorrente);
        cds_->Post();
    }
    // Folds the appended rows into the base data, so the copy doesn't count as a set of pending
    // inserts.
    cds_->MergeChangeLog();

    // The source is a child of the dialog but holds a plain pointer to cds_, which the unique_ptr
    // member owns; see the destructor for the order in which they go.
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());
    GridLancamentos = new TCvDbGrid(this);
    GridLancamentos->setObjectName(u"GridLancamentos"_s);
    GridLancamentos->SetDataSource(fonte_);
    GridLancamentos->SetColunas(std::vector<TColunaDbGrid>{{u"Data"_s, u"Dia"_s},
                                                           {u"Documento"_s, u"Documento"_s},
                                                           {u"Valor"_s, u"Valor"_s},
                                                           {u"ContaDebito"_s, u"Conta Débito"_s},
                                                           {u"ContaCredito"_s, u"Conta Crédito"_s},
                                                           {u"Historico"_s, u"Histórico"_s}});
    GridLancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid asks this for a row and gets the answer from the Plano of that moment, so a chart
    // loaded later changes the strikes at the next repaint.
    GridLancamentos->OnRiscaLinha = [this](TCvDbGrid*, int linha, bool& risca) { risca = Riscado(linha); };

    EdLote = SoLeitura(this, u"EdLote"_s);
    EdMesAno = SoLeitura(this, u"EdMesAno"_s);
    EdDia = SoLeitura(this, u"EdDia"_s);
    EdDocumento = SoLeitura(this, u"EdDocumento"_s);
    EdValor = SoLeitura(this, u"EdValor"_s);
    EdContaDebito = SoLeitura(this, u"EdContaDebito"_s);
    EdContaCredito = SoLeitura(this, u"EdContaCredito"_s);
    LbDescricaoContaDebito = new QLabel(this);
    LbDescricaoContaDebito->setObjectName(u"LbDescricaoContaDebito"_s);
    LbDescricaoContaCredito = new QLabel(this);
    LbDescricaoContaCredito->setObjectName(u"LbDescricaoContaCredito"_s);
    MemoHistorico = new QPlainTextEdit(this);
    MemoHistorico->setObjectName(u"MemoHistorico"_s);
    MemoHistorico->setReadOnly(true);
    MemoHistorico->setMaximumHeight(60);
    EdOrigem = SoLeitura(this, u"EdOrigem"_s);
    BtnIr = new QPushButton(u"Ir"_s, this);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnSairGerado = new QPushButton(u"&Sair Gerado Lancamentos"_s, this);
    BtnSairGerado->setObjectName(u"BtnSairGerado"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them, leaving the dialog or opening a source by accident.
    for (QPushButton* b : {BtnIr, BtnSairGerado, BtnSair})
        b->setAutoDefault(false);

    auto* campos = new QGridLayout;
    int r = 0;
    // Adds one grid row: a label and widget in columns 0 and 1 and, if w2 is given, a second pair
    // in columns 2 and 3. It advances the shared r, so the calls must follow the order on screen.
    const auto linha = [&](const QString& rotulo, QWidget* w, const QString& rotulo2 = {},
                           QWidget* w2 = nullptr) {
        campos->addWidget(new QLabel(rotulo, this), r, 0);
        campos->addWidget(w, r, 1);
        if (w2) {
            if (!rotulo2.isEmpty()) campos->addWidget(new QLabel(rotulo2, this), r, 2);
            campos->addWidget(w2, r, 3);
        }
        ++r;
    };
    linha(u"Lote"_s, EdLote, u"Mês / Ano"_s, EdMesAno);
    linha(u"Dia"_s, EdDia, u"Documento"_s, EdDocumento);
    linha(u"Valor"_s, EdValor);
    linha(u"Conta Débito"_s, EdContaDebito, u"Descrição Conta Débito Folli"_s, LbDescricaoContaDebito);
    linha(u"Conta Crédito"_s, EdContaCredito, u"Descrição Conta Crédito Folli"_s, LbDescricaoContaCredito);
    campos->addWidget(new QLabel(u"Histórico"_s, this), r, 0);
    // Spans columns 1 to 3; r++ moves on to the next row, as the helper does for the plain rows.
    campos->addWidget(MemoHistorico, r++, 1, 1, 3);
    auto* origem = new QHBoxLayout;
    origem->addWidget(EdOrigem, 1);
    origem->addWidget(BtnIr);
    campos->addWidget(new QLabel(u"Origem"_s, this), r, 0);
    campos->addLayout(origem, r++, 1, 1, 3);
    campos->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSairGerado);
    botoes->addWidget(BtnSair);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(GridLancamentos, 1);
    corpo->addLayout(campos);
    corpo->addLayout(botoes);
    resize(900, 600);

    // the month and the batch of the entry the list stood on (the last one added)
    if (!Lancamentos.Lancamentos.empty()) {
        // The last entry added need not be the latest by date: if one of March is added and then
        // one of February, the grid is sorted by date but the month shown is February's. Both
        // fields are set only here and don't follow the cursor.
        const TLancamentoContabil& atual = Lancamentos.Lancamentos.back();
        EdLote->setText(QString::number(atual.Lote));
        EdMesAno->setText(ToQDate(atual.Data).toString(u"MM/yyyy"_s));
    }
    // A null field means that the record as a whole changed, such as when the cursor moves;
    // changes to a single field are ignored.
    connect(fonte_, &TDataSource::DataChange, this, [this](TField* campo) {
        if (!campo) MostraLancamento();
    });
    connect(BtnIr, &QPushButton::clicked, this, [this] { IrOrigem(); });
    connect(GridLancamentos, &QAbstractItemView::doubleClicked, this, [this] { IrOrigem(); });
    // The flag is set before accept() because accept() ends the modal loop, after which the caller
    // asks for the outcome.
    connect(BtnSairGerado, &QPushButton::clicked, this, [this] {
        gerado_ = true;
        accept();
    });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    cds_->First();
    // Called directly because the rows were loaded before the signal was connected; with an empty
    // list it also blanks the fields and disables BtnIr.
    MostraLancamento();
}

TConLancamentosContabeis::~TConLancamentosContabeis() {
    // cds_ is a member and is destroyed before the base class deletes the child widgets, so the
    // grid has to let go of the data source while the dataset still exists.
    GridLancamentos->SetDataSource(nullptr);
}

void TConLancamentosContabeis::LePlanoContas() {
    // Declared before plano so that it is destroyed after it: the dataset holds only a raw pointer
    // to the connection.
    auto conexao = ConexaoModulo(u"DmCadPlanoContasContabil"_s);
    TCvClientDataSet plano(u"cdsPlanoContasContabil"_s);
    plano.SetRemoteServer(conexao.get());
    plano.SetProviderName(u"dspPlanoContasContabil"_s);
    plano.FetchParams();
    TParams& p = plano.Params();
    // Parameters are matched by name, ignoring case: PK gets 0, FK_GRUPOEMPRESAS the environment's
    // group (0 without an environment), and whatever else the provider declares gets the company
    // key. A new parameter with another meaning needs its own branch.
    for (int i = 0; i < p.Count(); ++i) {
        const QString nome = p[i].Name().toUpper();
        p[i].SetAsInteger(nome == QLatin1String("PK") ? 0
                          : nome == QLatin1String("FK_GRUPOEMPRESAS")
                              ? (Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                              : empresa_);
    }
    plano.Reabre();
    // Cleared only after the query has succeeded, so a failed reload leaves the previous chart in
    // place.
    Plano.clear();
    for (plano.First(); !plano.Eof(); plano.Next())
        Plano.insert(plano.FieldByName(u"CODIGOCONTA")->AsString(),
                     {plano.FieldByName(u"DESCRICAO")->AsString(),
                      plano.FieldByName(u"SINTETICO")->AsString() == u"S"_s});
    plano.Close();
    // The descriptions, their colours and the strikes all depend on Plano, so the current entry
    // and the visible rows are redrawn.
    MostraLancamento();
    GridLancamentos->viewport()->update();
}

// Takes a row number, since the grid asks about rows other than the current one; reading through
// the cursor would answer for the wrong entry. Numbers outside 0 to RecordCount() - 1 are never
// struck.
bool TConLancamentosContabeis::Riscado(int Linha) const {
    if (Linha < 0 || Linha >= cds_->RecordCount()) return false;
    const int deb = cds_->FieldByName(u"ContaDebito")->Index();
    const int cred = cds_->FieldByName(u"ContaCredito")->Index();
    return RiscaLancamento(cds_->DisplayTextAt(Linha, deb), cds_->DisplayTextAt(Linha, cred), Plano);
}

// Text and colour are set on each call, starting from black, so a label that was red for one entry
// doesn't stay red for the next valid account.
void TConLancamentosContabeis::MostraDescricaoConta(const QString& Conta, QLabel* Rotulo) {
    QString texto;
    QColor cor(Qt::black);
    switch (EstadoConta(Conta, Plano)) {
    case TEstadoConta::NaoInformada:
        texto = u"Erro - Conta não informada"_s;
        cor = Qt::red;
        break;
    case TEstadoConta::NaoLocalizada:
        texto = u"Atenção - Conta não localizada"_s;
        // 4227327 is 0x4080FF, with blue in the high byte: blue 0x40 = 64, green 0x80 = 128, red
        // 0xFF = 255.
        cor = QColor(255, 128, 64); // 4227327
        break;
    case TEstadoConta::Sintetica:
        texto = u"Erro - Conta Sintética"_s;
        cor = Qt::red;
        break;
    case TEstadoConta::Valida:
        texto = Plano.value(Conta).Descricao;
        break;
    }
    Rotulo->setText(texto);
    QPalette p = Rotulo->palette();
    p.setColor(QPalette::WindowText, cor);
    Rotulo->setPalette(p);
}

// Rebuilds the detail fields from the current row; an empty dataset gives blank texts and no field
// is read from it.
void TConLancamentosContabeis::MostraLancamento() {
    const bool vazio = cds_->IsEmpty();
    const auto texto = [this, vazio](const char16_t* c) {
        return vazio ? QString() : cds_->FieldByName(QStringView(c))->AsString();
    };
    // Only the day, with two digits: 5 March shows "05".
    EdDia->setText(vazio ? QString() : ToQDate(cds_->FieldByName(u"Data")->AsDateTime()).toString(u"dd"_s));
    EdDocumento->setText(texto(u"Documento"));
    EdValor->setText(vazio ? QString() : cds_->FieldByName(u"Valor")->AsCurrency().ToString(u',', 2));
    EdContaDebito->setText(texto(u"ContaDebito"));
    EdContaCredito->setText(texto(u"ContaCredito"));
    MemoHistorico->setPlainText(texto(u"Historico"));
    MostraDescricaoConta(texto(u"ContaDebito"), LbDescricaoContaDebito);
    MostraDescricaoConta(texto(u"ContaCredito"), LbDescricaoContaCredito);
    const int tipo = vazio ? 0 : cds_->FieldByName(u"TipoOrigem")->AsInteger();
    const int pk = vazio ? 0 : cds_->FieldByName(u"PkOrigem")->AsInteger();
    EdOrigem->setText(TextoTipoOrigem(tipo));
    const TAberturaOrigem a = AberturaOrigem(tipo, pk);
    // Enabled only if the entry has a source key, its type maps to an opening and that opening is
    // registered. An empty list has pk 0 and so stays disabled.
    BtnIr->setEnabled(pk != 0 && !a.Abertura.isEmpty() && AberturaRegistrada(a.Abertura));
}

void TConLancamentosContabeis::IrOrigem() {
    // A double click on the grid arrives here even while BtnIr is disabled, so the button's state
    // is tested as the single record of whether the source can be opened.
    if (cds_->IsEmpty() || !BtnIr->isEnabled()) return;
    const TAberturaOrigem a = AberturaOrigem(cds_->FieldByName(u"TipoOrigem")->AsInteger(),
                                             cds_->FieldByName(u"PkOrigem")->AsInteger());
    if (!a.Abertura.isEmpty()) ExecutaAbertura(a.Abertura, this, a.Argumentos);
}

// Escape leaves the same way as BtnSair, without setting gerado_.
void TConLancamentosContabeis::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Blocks until the dialog closes, then returns its flag rather than the result of exec(). The
// chart is loaded before the dialog is shown, and a failure there doesn't stop the preview.
bool AbreConLancamentosContabeis(QWidget* Form, const TListaLancamentos& Lancamentos, int PkEmpresa) {
    auto form = std::make_unique<TConLancamentosContabeis>(Form, Lancamentos, PkEmpresa);
    try {
        form->LePlanoContas();
    } catch (const std::exception&) {
        // without the chart every account shows as not found
    }
    form->exec();
    return form->Gerado();
}
