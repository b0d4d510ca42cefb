/*
 * Lets the user search the records of a query and choose one, whose PK ends up in PkSelecionado.
 * On each show Prepara makes the fields, grid columns and first filter ready. The controls edit
 * one filter at a time: GravaFiltroAtual copies them into the filter numbered filtroAtual_ and
 * MostraFiltro loads another, so saving has to come before switching. A search turns every filter
 * into a condition, puts the conditions in place of the markers of the expression in ECFiltros and
 * opens the resulting command through Acesso. Filter numbers run from 1 without gaps and match the
 * combo items and the markers, while sincronizando_ silences the signal handlers when code changes
 * the controls.
 */
#include "components/FLibPesquisa.h"

#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibDbGrid.h"
#include "components/CLibModelagemDinamica.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The position here is the id of the radio button and the ModoPesquisa stored in each filter, so
// changing the order changes what a filter means.
const char* const kModos[] = {"Exatamente Igual",
                              "Pelo Inicio da Expressão  ",
                              "Por Partes da Expressão  ",
                              "Diferente",
                              "Maior que",
                              "Maior ou Igual",
                              "Menor que",
                              "Menor ou Igual"};

// A missing field and every type not listed fall into Outro.
TTipoCampoPesquisa TipoDe(const TField* f) {
    if (!f) return TTipoCampoPesquisa::Outro;
    switch (f->DataType()) {
    case ftString:
    case ftMemo:
    case ftFixedChar:
        return TTipoCampoPesquisa::Texto;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return TTipoCampoPesquisa::Numero;
    case ftDate:
    case ftDateTime:
        return TTipoCampoPesquisa::Data;
    default:
        return TTipoCampoPesquisa::Outro;
    }
}

// The number is padded to two digits, so 3 gives Filtro03. Other methods read it back with mid(6,
// 2), which needs this exact prefix length and numbers up to 99.
QString NomeFiltro(int N) {
    return u"Filtro%1"_s.arg(N, 2, 10, QLatin1Char('0'));
}
} // namespace

TLibPesquisa::TLibPesquisa(QWidget* owner)
    : QDialog(owner), cdsPesquisa_(std::make_unique<TCvClientDataSet>(u"cdsPesquisa"_s, this)) {
    setObjectName(u"LibPesquisa"_s);
    setWindowTitle(u"Pesquisa"_s);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    auto* v = new QVBoxLayout(this);

    PAvancada = new QWidget(this);
    PAvancada->setObjectName(u"PAvancada"_s);
    auto* la = new QHBoxLayout(PAvancada);
    auto* inclue = new QPushButton(u"+"_s, PAvancada);
    inclue->setObjectName(u"SBInclueFiltro"_s);
    auto* exclue = new QPushButton(u"-"_s, PAvancada);
    exclue->setObjectName(u"SBExclueFiltro"_s);
    CBFiltros = new QComboBox(PAvancada);
    CBFiltros->setObjectName(u"CBFiltros"_s);
    ECFiltros = new QLineEdit(PAvancada);
    ECFiltros->setObjectName(u"ECFiltros"_s);
    ECFiltros->setFont(QFont(u"Courier New"_s, 10, QFont::Bold));
    la->addWidget(inclue);
    la->addWidget(exclue);
    la->addWidget(CBFiltros);
    la->addWidget(ECFiltros, 1);
    v->addWidget(PAvancada);
    PAvancada->hide();

    auto* meio = new QHBoxLayout;
    auto* gCampos = new QGroupBox(u"Campos &Disponíveis para Pesquisa"_s, this);
    auto* lc = new QVBoxLayout(gCampos);
    ListBoxCampos = new QListWidget(gCampos);
    ListBoxCampos->setObjectName(u"ListBoxCampos"_s);
    lc->addWidget(ListBoxCampos);
    meio->addWidget(gCampos);
    auto* gModo = new QGroupBox(u"&Modo de Pesquisa"_s, this);
    gModo->setObjectName(u"RGModoPesquisa"_s);
    auto* grade = new QGridLayout(gModo);
    RGModoPesquisa = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kModos[i]), gModo);
        RGModoPesquisa->addButton(r, i);
        // The eight modes fill two columns of four from top to bottom: mode 5 goes to row 1,
        // column 1.
        grade->addWidget(r, i % 4, i / 4);
    }
    RGModoPesquisa->button(0)->setChecked(true);
    meio->addWidget(gModo);
    v->addLayout(meio);

    auto* opcoes = new QHBoxLayout;
    CBIgnoraMaisc = new QCheckBox(u"Ignorar Maiúsculas/Minúsculas"_s, this);
    CBIgnoraMaisc->setObjectName(u"CBIgnoraMaisc"_s);
    CBIgnoraMaisc->setChecked(true);
    CBAvancada = new QCheckBox(u"Avançada"_s, this);
    CBAvancada->setObjectName(u"CBAvancada"_s);
    LbFiltroAtivado = new QLabel(u"*** Filtro Ativado ***"_s, this);
    LbFiltroAtivado->setStyleSheet(u"color: red"_s);
    LbFiltroAtivado->hide();
    opcoes->addWidget(CBIgnoraMaisc);
    opcoes->addWidget(CBAvancada);
    opcoes->addWidget(LbFiltroAtivado);
    v->addLayout(opcoes);

    auto* gExpr = new QGroupBox(u"&Expressão de Pesquisa"_s, this);
    auto* le = new QHBoxLayout(gExpr);
    ECPesquisa = new QLineEdit(gExpr);
    ECPesquisa->setObjectName(u"ECPesquisa"_s);
    ECPesquisa->setFont(QFont(u"Courier New"_s, 10, QFont::Bold));
    le->addWidget(ECPesquisa);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, gExpr);
    BtnConfirma = new QPushButton(u"&Confirma"_s, gExpr);
    BtnCancela = new QPushButton(u"C&ancelar"_s, gExpr);
    for (QPushButton* b : {BtnPesquisa, BtnConfirma, BtnCancela}) {
        // This keeps QDialog from making one of these three the default button that Enter would
        // press; Enter in the window belongs to keyPressEvent.
        b->setAutoDefault(false);
        le->addWidget(b);
    }
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    v->addWidget(gExpr);

    GridResultado = new TCvDbGrid(this);
    GridResultado->setObjectName(u"GridResultado"_s);
    GridResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dsPesquisa_ = new TDataSource(this);
    dsPesquisa_->SetDataSet(cdsPesquisa_.get());
    v->addWidget(GridResultado, 1);
    resize(640, 480);

    ECFiltros->installEventFilter(this);
    pmConfiguracao = new QMenu(this);
    GridResultado->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridResultado, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The point is kept because ReabreMenu shows the menu again at the same place after an
        // item is clicked.
        pontoMenu_ = GridResultado->viewport()->mapToGlobal(p);
        pmConfiguracao->popup(pontoMenu_);
    });
    connect(BtnPesquisa, &QPushButton::clicked, this, &TLibPesquisa::PesquisaClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TLibPesquisa::ConfirmaPesquisa);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(GridResultado, &QAbstractItemView::doubleClicked, this, [this] { ConfirmaPesquisa(); });
    // Enter in the value runs the search; it is the edit's own, so it never reaches the window,
    // whose Enter confirms the record under the cursor
    ECPesquisa->installEventFilter(this);
    // choosing a field, a mode or the case option goes on to the value to search for
    connect(ListBoxCampos, &QListWidget::currentRowChanged, this, [this](int linha) {
        // The focus test tells a row the user moves to from one set by code while the focus is
        // elsewhere; without it, loading a filter could reorder the grid.
        if (linha >= 0 && ListBoxCampos->hasFocus()) CampoEscolhido(linha);
    });
    // A click on the row that is already current emits no currentRowChanged, so the click needs
    // its own connection.
    connect(ListBoxCampos, &QListWidget::itemClicked, this,
            [this] { CampoEscolhido(ListBoxCampos->currentRow()); });
    // The clicked signals come from the user and not from setChecked, so MostraFiltro can set the
    // mode and the case option without moving the focus.
    connect(RGModoPesquisa, &QButtonGroup::idClicked, this, [this] { VaiParaValor(); });
    connect(CBIgnoraMaisc, &QCheckBox::clicked, this, [this] { VaiParaValor(); });
    // Turning the advanced panel off throws away all the filters; NovoFiltro, finding none, then
    // starts again at number 1 with a fresh expression and combo.
    connect(CBAvancada, &QCheckBox::toggled, this, [this](bool marcado) {
        PAvancada->setVisible(marcado);
        if (!marcado) {
            filtros_.clear();
            NovoFiltro();
        }
        ECPesquisa->setFocus();
    });
    connect(inclue, &QPushButton::clicked, this, [this] {
        // NovoFiltro resets the controls, so the filter being edited must be stored first.
        GravaFiltroAtual();
        NovoFiltro();
    });
    connect(exclue, &QPushButton::clicked, this,
            [this] { ExcluiFiltro(CBFiltros->currentText().mid(6, 2).toInt()); });
    connect(CBFiltros, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // The length test drops the empty text the combo reports when cleared. At this point
        // filtroAtual_ still names the filter being left, so the save goes to the right one before
        // MostraFiltro changes it.
        if (sincronizando_ || t.size() < 8) return;
        GravaFiltroAtual();
        MostraFiltro(t.mid(6, 2).toInt());
    });
}

TLibPesquisa::~TLibPesquisa() {
    // The data source is a child object, deleted only after the members of this class. Detaching
    // it here keeps it from pointing at a dataset already destroyed.
    dsPesquisa_->SetDataSet(nullptr);
}

// Finds the marker the cursor is in, or else one that begins inside the selection, selects it
// whole and shows its filter. A marker takes ten characters with its number at offsets 7 and 8.
// For one starting at 0, cursor positions 1 to 10 count as inside, so the place just after the
// closing bracket still selects it, while position 0 does not.
void TLibPesquisa::SelecionaFiltroNoCursor() {
    const QString t = ECFiltros->text();
    const int cursor =
        ECFiltros->hasSelectedText() ? ECFiltros->selectionStart() : ECFiltros->cursorPosition();
    int p = int(t.lastIndexOf(QLatin1Char('['), cursor > 0 ? cursor - 1 : 0));
    if (p < 0 || cursor <= p || cursor > p + 10) {
        const QString selecao = ECFiltros->selectedText();
        const int dentro = int(selecao.indexOf(QLatin1Char('[')));
        if (dentro < 0) return;
        p = ECFiltros->selectionStart() + dentro;
    }
    // Fewer than ten characters left means the bracket does not open a complete marker.
    if (p + 10 > t.size()) return;
    ECFiltros->setSelection(p, 10);
    const int n = t.mid(p + 7, 2).toInt();
    // toInt gives 0 for text that is not a number, and then the marker is selected but the filter
    // shown does not change.
    if (n > 0) {
        GravaFiltroAtual();
        MostraFiltro(n);
    }
}

// Selecting the old value lets the next key typed replace it.
void TLibPesquisa::VaiParaValor() {
    if (sincronizando_) return;
    ECPesquisa->setFocus();
    ECPesquisa->selectAll();
}

// The row in the field list is used directly as the grid column to order by.
void TLibPesquisa::CampoEscolhido(int Linha) {
    if (sincronizando_ || Linha < 0) return;
    colunaOrdem_ = Linha;
    OrdenaPorColuna();
    VaiParaValor();
}

bool TLibPesquisa::eventFilter(QObject* o, QEvent* e) {
    if (o == ECPesquisa && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // The focus leaves the edit before the click because click() runs the whole search at
            // once, and PesquisaClick ends by placing the focus itself, on the grid or back on the
            // value.
            BtnPesquisa->setFocus();
            BtnPesquisa->click();
            return true;
        }
    }
    if (o != ECFiltros) return QDialog::eventFilter(o, e);
    // the placeholders may be combined with and, or and parentheses, never broken
    if (e->type() == QEvent::MouseButtonRelease) {
        // The call is queued so that the edit handles the mouse release first; the cursor and
        // selection read afterwards are then the final ones.
        QMetaObject::invokeMethod(
            this, [this] { SelecionaFiltroNoCursor(); }, Qt::QueuedConnection);
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Both paste shortcuts are swallowed, since pasted text could split a marker or bring in
        // one with no filter behind it.
        if ((k->key() == Qt::Key_V && k->modifiers() == Qt::ControlModifier) ||
            (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier))
            return true;
        // A selected marker behaves as a single character: Left steps to its start, Delete or
        // Backspace removes the whole filter with its connector, and printable keys are swallowed
        // because they would overwrite it.
        const bool marcadorSelecionado = ECFiltros->selectedText().startsWith(QLatin1Char('['));
        if (marcadorSelecionado) {
            if (k->key() == Qt::Key_Left) {
                ECFiltros->setCursorPosition(ECFiltros->selectionStart());
                return true;
            }
            if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) {
                ExcluiFiltro(CBFiltros->currentText().mid(6, 2).toInt());
                return true;
            }
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) return true;
        } else {
            const QString t = ECFiltros->text();
            const int c = ECFiltros->cursorPosition();
            // With no marker selected, Delete in front of one and Backspace just behind one are
            // refused, as either would take a single bracket away. Brackets cannot be typed
            // either, because they are what the other methods search for.
            if (k->key() == Qt::Key_Delete && c < t.size() && t.at(c) == QLatin1Char('[')) return true;
            if (k->key() == Qt::Key_Backspace && c > 0 && t.at(c - 1) == QLatin1Char(']')) return true;
            if (k->text() == QLatin1String("[") || k->text() == QLatin1String("]")) return true;
            // inside a placeholder nothing may be typed
            const int abre = int(t.lastIndexOf(QLatin1Char('['), c > 0 ? c - 1 : 0));
            // For a marker starting at position 5, the cursor positions 6 to 14 are inside and
            // refuse text; 5 and 15 are its edges and accept it.
            if (!k->text().isEmpty() && k->text().at(0).isPrint() && abre >= 0 && c > abre && c < abre + 10)
                return true;
        }
    } else if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // On key release the edit has already moved the cursor, so the marker it moved into can be
        // selected.
        if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Home ||
            k->key() == Qt::Key_End)
            SelecionaFiltroNoCursor();
    }
    return QDialog::eventFilter(o, e);
}

// CamposPesquisa is read as field|caption; entries, for example NOME|Nome;CIDADE|Cidade; and the
// last entry needs its semicolon too. Each field is looked up in the select list of SqlPesquisa.
// Later code uses the position in campos_ as the row of the list box, so both must be filled
// together.
void TLibPesquisa::MontaListaCampos() {
    ListBoxCampos->clear();
    campos_.clear();
    QStringList expressoes, aliases;
    SeparaCamposSelect(SqlPesquisa, expressoes, aliases);
    QString resto = CamposPesquisa;
    while (!resto.isEmpty()) {
        const int p1 = int(resto.indexOf(QLatin1Char('|')));
        const int p2 = int(resto.indexOf(QLatin1Char(';')));
        // A malformed entry ends the reading; the fields found before it stay.
        if (p1 < 0 || p2 < 0 || p2 < p1) break;
        const QString campo = resto.left(p1).trimmed();
        const QString caption = resto.mid(p1 + 1, p2 - p1 - 1);
        resto = resto.mid(p2 + 1);
        if (campo.isEmpty() && caption.isEmpty()) break;
        int i = -1;
        // The expression is compared first, with and without its alias, and the aliases only if
        // that fails. The i < 0 test in both loops keeps the first match.
        for (int k = 0; k < expressoes.size() && i < 0; ++k)
            if (RetiraAlias(expressoes[k]).compare(campo, Qt::CaseInsensitive) == 0 ||
                expressoes[k].trimmed().compare(campo, Qt::CaseInsensitive) == 0)
                i = k;
        for (int k = 0; k < aliases.size() && i < 0; ++k)
            if (aliases[k].compare(campo, Qt::CaseInsensitive) == 0) i = k;
        // A field that is not in the select list is left out, since there would be no expression
        // to build a condition on.
        if (i < 0) continue;
        TCampoPesquisa c;
        c.Caption = caption;
        c.Alias = aliases[i].toUpper();
        c.Expressao = expressoes[i].toUpper();
        TField* f = DataSetOrigem ? DataSetOrigem->FindField(c.Alias) : nullptr;
        c.TipoOrigem = TipoDe(f);
        // With no source field to tell the type, the field is treated as text even though
        // TipoOrigem is Outro.
        c.Textual = !f || TipoDe(f) == TTipoCampoPesquisa::Texto;
        campos_.push_back(c);
        ListBoxCampos->addItem(caption);
    }
    if (!campos_.empty()) AdicionaCamposMD();
    if (ListBoxCampos->count() > 0) ListBoxCampos->setCurrentRow(0);
    // Prepara does not build the list again after this, so SqlPesquisa, CamposPesquisa and
    // DataSetOrigem must be set before the dialog is first shown.
    listaMontada_ = true;
}

// The toolbar is found only when the dialog's parent is a widget placed directly on it, such as
// its button. Any other parent gives null, which callers have to expect.
TCvToolBar* TLibPesquisa::ToolBarDono() const {
    auto* botao = qobject_cast<QWidget*>(parent());
    return botao ? qobject_cast<TCvToolBar*>(botao->parentWidget()) : nullptr;
}

// Adds the dynamic fields as subselects tied to the parent row. It adds nothing when the toolbar,
// its model, the access, the source dataset or the purpose's row is missing, and the ordinary
// fields then remain alone.
void TLibPesquisa::AdicionaCamposMD() {
    expressoesMD_.clear();
    TCvToolBar* tb = ToolBarDono();
    TCvModelagemDinamica* md = tb ? tb->ModelagemDinamica : nullptr;
    if (!md || !Acesso || !DataSetOrigem) return;
    TClientDataSet& lista = md->Campos();
    if (!lista.Active() || lista.IsEmpty()) return;
    TCvClientDataSet finalidade(u"CDSFinalidade"_s);
    Acesso->AbreComando(
        finalidade, *DataSetOrigem,
        u"Select NomeTabelaMD, NomeTabelaPai, NomeFKPai From FinalidadeCamposMD Where Pk = %1"_s
            .arg(md->Finalidade));
    if (!finalidade.Active() || finalidade.IsEmpty()) return;
    // table and column names come from the purpose's row, never from typed text
    const QString tabelaMD = finalidade.Fields(0)->AsString().trimmed();
    const QString tabelaPai = finalidade.Fields(1)->AsString().trimmed();
    const QString fkPai = finalidade.Fields(2)->AsString().trimmed();
    // The loop moves the cursor of the model's own list and leaves it at the end.
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (lista.FieldByName(u"CRIA")->AsString() != QLatin1String("S")) continue;
        QString valor;
        // The type picks the column of the value table: 1 is text cast to its declared size, 2 is
        // numeric and everything else is a date. TipoOrigem below repeats this mapping, so the two
        // must change together.
        switch (lista.FieldByName(u"FK_TIPOCAMPO")->AsInteger()) {
        case 1:
            valor = u"Cast(MD.Caracter as VarChar(%1))"_s
                        .arg(lista.FieldByName(u"TAMANHOCARACTER")->AsInteger());
            break;
        case 2:
            valor = u"MD.Numerico"_s;
            break;
        default:
            valor = u"MD.Data"_s;
            break;
        }
        // With type 2, PK 7, value table T, parent P and key F this gives (Select MD.Numerico From
        // T MD where MD.FK_CamposMD=7 and P.Pk = MD.F). P is not in the inner From, so the outer
        // query has to know the parent table by that name.
        const QString e = u"(Select %1 From %2 MD where MD.FK_CamposMD=%3 and %4.Pk = MD.%5)"_s
                              .arg(valor, tabelaMD)
                              .arg(lista.FieldByName(u"PK")->AsInteger())
                              .arg(tabelaPai, fkPai);
        const QString nome = lista.FieldByName(u"NOMECAMPO")->AsString().trimmed();
        TCampoPesquisa c;
        c.Caption = lista.FieldByName(u"DESCRICAO")->AsString();
        c.Alias = nome.toUpper();
        c.Expressao = e + u" as "_s + nome;
        const int tipo = lista.FieldByName(u"FK_TIPOCAMPO")->AsInteger();
        c.TipoOrigem = tipo == 1   ? TTipoCampoPesquisa::Texto
                       : tipo == 2 ? TTipoCampoPesquisa::Numero
                                   : TTipoCampoPesquisa::Data;
        c.Textual = tipo == 1;
        campos_.push_back(c);
        ListBoxCampos->addItem(c.Caption);
        // The same expressions, separated by commas, are collected for MontaComando, which passes
        // them on when it builds the command.
        if (!expressoesMD_.isEmpty()) expressoesMD_ += QLatin1Char(',');
        expressoesMD_ += c.Expressao;
    }
}

void TLibPesquisa::MontaColunasGrid() {
    GridResultado->SetDataSource(dsPesquisa_);
    TCvToolBar* tb = ToolBarDono();
    // A layout loaded from the toolbar's configuration takes precedence; the default columns, one
    // for each searchable field, are set only when there is none to load.
    if (tb && tb->Configuracao() && tb->Configuracao()->CarregaGrid(GridResultado, false)) return;
    GridResultado->SetColunas(ColunasPadrao());
}

std::vector<TColunaDbGrid> TLibPesquisa::ColunasPadrao() const {
    std::vector<TColunaDbGrid> colunas;
    for (const TCampoPesquisa& c : campos_)
        colunas.push_back({c.Alias, c.Caption, 0, true});
    return colunas;
}

// The menu is the timer's context object, so the call is dropped if the menu is destroyed first.
void TLibPesquisa::ReabreMenu() {
    // once the menu has closed after the click, at the point where the user opened it
    QTimer::singleShot(0, pmConfiguracao, [this] { pmConfiguracao->popup(pontoMenu_); });
}

void TLibPesquisa::MontaMenuColunas() {
    pmConfiguracao->clear();
    pmConfiguracao->addAction(u"Salva Configuração"_s, this, [this] {
        if (TCvToolBar* tb = ToolBarDono()) tb->Configuracao()->GravaGrid(GridResultado, false);
        ReabreMenu();
    });
    pmConfiguracao->addAction(u"Carrega Configuração"_s, this, [this] {
        if (TCvToolBar* tb = ToolBarDono()) tb->Configuracao()->CarregaGrid(GridResultado, false);
        ReabreMenu();
    });
    pmConfiguracao->addSeparator();
    for (const TCampoPesquisa& c : campos_) {
        QAction* item = pmConfiguracao->addAction(c.Caption);
        item->setCheckable(true);
        bool visivel = false;
        // Columns and fields are matched by title, so a field whose caption is no column title in
        // the grid starts unchecked.
        for (const auto& [titulo, mostra] : GridResultado->TitulosColunas())
            visivel = visivel || (mostra && titulo == c.Caption);
        item->setChecked(visivel);
        connect(item, &QAction::triggered, this, [this, item](bool marcado) {
            QString titulo = item->text();
            // An ampersand in a menu text marks the mnemonic, so it is taken out before the text
            // is used as a column title.
            titulo.remove(QLatin1Char('&'));
            GridResultado->SetColunaVisivelPorTitulo(titulo, marcado);
            ReabreMenu();
        });
    }
}

// Does nothing while the dataset is closed or the column has no field, so it may be called before
// the first search; colunaOrdem_ keeps the choice.
void TLibPesquisa::OrdenaPorColuna() {
    TField* f = GridResultado->CampoDaColuna(colunaOrdem_);
    if (f && cdsPesquisa_->Active()) cdsPesquisa_->SetIndexFieldNames(f->FieldName());
}

void TLibPesquisa::ProximaColunaOrdem() {
    const int n = GridResultado->Modelo() ? GridResultado->Modelo()->columnCount() : 0;
    // The order goes round the columns: with three, 0, 1, 2 and then 0 again. A grid with no
    // columns gives 0.
    colunaOrdem_ = n == 0 || colunaOrdem_ + 1 >= n ? 0 : colunaOrdem_ + 1;
    OrdenaPorColuna();
}

void TLibPesquisa::Prepara() {
    // Zero means no record chosen, so a cancelled dialog does not leave the choice of an earlier
    // search behind.
    PkSelecionado = 0;
    if (!listaMontada_) {
        MontaListaCampos();
        MontaColunasGrid();
        MontaMenuColunas();
    }
    // Filters survive between one show and the next. A single filter is still in the controls, but
    // with several the one named in the combo is loaded again.
    if (filtros_.empty())
        NovoFiltro();
    else if (filtros_.size() > 1)
        MostraFiltro(CBFiltros->currentText().mid(6, 2).toInt());
    PAvancada->setVisible(CBAvancada->isChecked());
    LbFiltroAtivado->setVisible(FiltroAtivo);
}

void TLibPesquisa::showEvent(QShowEvent* e) {
    Prepara();
    ECPesquisa->setFocus();
    ECPesquisa->selectAll();
    QDialog::showEvent(e);
}

void TLibPesquisa::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_O && e->modifiers() == Qt::ControlModifier) {
        ProximaColunaOrdem();
        return;
    }
    // Enter in the value edit belongs to the search, handled in eventFilter; Enter that arrives
    // here from any other control confirms the record.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !ECPesquisa->hasFocus()) {
        ConfirmaPesquisa();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Adds a filter numbered one above the last and makes it current. The controls are reset at the
// end, so a caller that wants to keep what is typed there calls GravaFiltroAtual first.
void TLibPesquisa::NovoFiltro() {
    const int n = filtros_.empty() ? 0 : filtros_.back().Codigo;
    TFiltroPesquisa f;
    f.Codigo = n + 1;
    f.Campo = campos_.empty() ? -1 : 0;
    f.ModoPesquisa = TipoPesquisa;
    f.IgnoreCase = true;
    filtros_.push_back(f);
    // Changing the combo emits currentTextChanged, whose handler would save and switch filters in
    // the middle of this update.
    sincronizando_ = true;
    if (n == 0) {
        ECFiltros->setText(MarcadorFiltro(1));
        CBFiltros->clear();
        CBFiltros->addItem(NomeFiltro(1));
    } else {
        // The new marker is joined with "and" at the end of the expression; the user may edit the
        // connector afterwards.
        ECFiltros->setText(ECFiltros->text() + u" and "_s + MarcadorFiltro(n + 1));
        CBFiltros->addItem(NomeFiltro(n + 1));
        CBFiltros->setCurrentText(NomeFiltro(n + 1));
    }
    sincronizando_ = false;
    filtroAtual_ = n + 1;
    if (!campos_.empty()) ListBoxCampos->setCurrentRow(0);
    ECPesquisa->clear();
    if (QAbstractButton* b = RGModoPesquisa->button(TipoPesquisa)) b->setChecked(true);
    CBIgnoraMaisc->setChecked(true);
}

void TLibPesquisa::GravaFiltroAtual() {
    for (TFiltroPesquisa& f : filtros_)
        if (f.Codigo == filtroAtual_) {
            f.Campo = ListBoxCampos->currentRow();
            f.Expressao = ECPesquisa->text();
            // checkedId gives -1 when no mode is checked, which is stored as mode 0. Campo may be
            // stored as -1 when no field is current, and MontaComando accepts that.
            f.ModoPesquisa = std::max(0, RGModoPesquisa->checkedId());
            f.IgnoreCase = CBIgnoraMaisc->isChecked();
        }
}

// Loads filter N into the controls and makes it current, overwriting what they held. An N with no
// filter changes nothing.
void TLibPesquisa::MostraFiltro(int N) {
    for (const TFiltroPesquisa& f : filtros_)
        if (f.Codigo == N) {
            sincronizando_ = true;
            filtroAtual_ = N;
            ListBoxCampos->setCurrentRow(f.Campo);
            ECPesquisa->setText(f.Expressao);
            if (QAbstractButton* b = RGModoPesquisa->button(f.ModoPesquisa)) b->setChecked(true);
            CBIgnoraMaisc->setChecked(f.IgnoreCase);
            CBFiltros->setCurrentText(NomeFiltro(N));
            const int p = int(ECFiltros->text().indexOf(MarcadorFiltro(N)));
            // The whole marker is selected so the user sees which part of the expression is being
            // edited.
            if (p >= 0) ECFiltros->setSelection(p, 10);
            sincronizando_ = false;
            return;
        }
}

void TLibPesquisa::ExcluiFiltro(int N) {
    // One filter must always remain, because the expression and the controls need one to show.
    if (filtros_.size() <= 1) {
        MensagemComponente(u"Filtro não pode ser eliminado."_s, 2, 2);
        return;
    }
    auto it = std::find_if(filtros_.begin(), filtros_.end(),
                           [N](const TFiltroPesquisa& f) { return f.Codigo == N; });
    if (it == filtros_.end()) return;
    // the placeholder goes with the connector that joins it to its neighbour
    QString e = ECFiltros->text();
    const QString p = MarcadorFiltro(N);
    const int pos = int(e.indexOf(p));
    if (pos >= 0) {
        // Removing the first filter also drops the text up to the next marker, except opening
        // parentheses. With M1 to M3 as markers, M1 and (M2 or M3) becomes (M2 or M3), and the
        // numbers are put right later.
        if (N == 1) {
            QString resto = e.mid(pos + 10);
            const int abre = int(resto.indexOf(QLatin1Char('[')));
            e = e.left(pos) + (abre >= 0 ? resto.mid(abre) : QString());
            // keep parentheses written before the next placeholder
            const QString entre = abre >= 0 ? resto.left(abre) : QString();
            QString parenteses;
            for (QChar c : entre)
                if (c == QLatin1Char('(')) parenteses += c;
            e = e.left(pos) + parenteses + e.mid(pos);
        } else if (N == filtros_.back().Codigo) {
            // Removing the last filter cuts back to the end of the marker before it and keeps the
            // closing parentheses that followed: M1 and (M2 or M3) becomes M1 and (M2).
            QString antes = e.left(pos);
            const int fecha = int(antes.lastIndexOf(QLatin1Char(']')));
            QString depois = e.mid(pos + 10);
            QString parenteses;
            for (QChar c : depois)
                if (c == QLatin1Char(')')) parenteses += c;
            e = (fecha >= 0 ? antes.left(fecha + 1) : QString()) + parenteses;
        } else {
            // A middle filter goes with the connector in front of it and the one behind it stays:
            // M1 and M2 or M3 becomes M1 or M3.
            const QString antes = e.left(pos);
            const int fecha = int(antes.lastIndexOf(QLatin1Char(']')));
            e = antes.left(fecha + 1) + e.mid(pos + 10);
        }
    }
    sincronizando_ = true;
    ECFiltros->setText(e);
    filtros_.erase(it);
    // Item N sits at index N - 1 only because the numbers have no gaps, so this must come before
    // RenumeraFiltros.
    CBFiltros->removeItem(N - 1);
    sincronizando_ = false;
    RenumeraFiltros();
    // The filter that took the removed one's number is shown, or the new last one: removing 3 of 3
    // shows 2, removing 1 shows the new 1.
    const int mostra = std::min<int>(N, int(filtros_.size()));
    MostraFiltro(mostra);
}

// Closes the gap left by a removed filter in the list, the combo and the expression. Going upwards
// matters: after 2 is removed from 1 to 4, marker 3 becomes 2 first, and only then can 4 become 3
// without two markers being equal.
void TLibPesquisa::RenumeraFiltros() {
    QString e = ECFiltros->text();
    sincronizando_ = true;
    for (int k = 0; k < int(filtros_.size()); ++k) {
        const int m = filtros_[size_t(k)].Codigo;
        if (m != k + 1) {
            e.replace(MarcadorFiltro(m), MarcadorFiltro(k + 1));
            const int i = CBFiltros->findText(NomeFiltro(m));
            if (i >= 0) CBFiltros->setItemText(i, NomeFiltro(k + 1));
        }
        filtros_[size_t(k)].Codigo = k + 1;
    }
    ECFiltros->setText(e);
    sincronizando_ = false;
}

void TLibPesquisa::AbreEstrutura() {
    // the grid keeps its columns (titles, widths, visibility) across the reopened dataset
    if (GridResultado->DataSource() != dsPesquisa_) GridResultado->SetDataSource(dsPesquisa_);
    if (GridResultado->Colunas().empty()) GridResultado->SetColunas(ColunasPadrao());
    OrdenaPorColuna();
}

bool TLibPesquisa::MontaComando() {
    // What the user has just typed is only in the controls until this call, and the loop below
    // reads the stored filters.
    GravaFiltroAtual();
    std::vector<QString> condicoes;
    bool valido = true;
    for (const TFiltroPesquisa& f : filtros_) {
        QString c;
        if (f.Campo < 0 || f.Campo >= int(campos_.size())) {
            c = u"1 = 1"_s; // no searchable field: the filter selects everything
        } else if (!CondicaoFiltro(campos_[size_t(f.Campo)], f, c)) {
            // A value that makes no valid condition selects nothing and makes the method return
            // false, but the remaining filters are still processed so that each keeps its place in
            // the list.
            valido = false;
            c = u"1 = 0"_s;
        }
        condicoes.push_back(c);
    }
    // Without the advanced panel the expression is just the current filter's marker, whatever
    // ECFiltros holds.
    const QString expressao = CBAvancada->isChecked() ? ECFiltros->text() : MarcadorFiltro(filtroAtual_);
    QString condicao;
    // Leaving here keeps the previous result open, because the dataset is closed only further
    // down.
    if (!SubstituiFiltros(expressao, condicoes, condicao)) return false;
    // the result brings the columns of the grid (a saved layout may differ from the field list)
    QStringList colunas;
    for (const TColunaDbGrid& c : GridResultado->Colunas())
        colunas << c.FieldName;
    if (colunas.isEmpty())
        for (const TCampoPesquisa& c : campos_)
            colunas << c.Alias;
    cdsPesquisa_->Close();
    cdsPesquisa_->SetCommandText(MontaComandoPesquisa(SqlPesquisa, colunas, condicao, expressoesMD_));
    return valido;
}

void TLibPesquisa::PesquisaClick() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The destructor puts the cursor back on every way out, an exception included.
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    const bool ok = MontaComando();
    int registros = 0;
    if (ok && Acesso && DataSetOrigem) {
        const QString comando = cdsPesquisa_->CommandText();
        Acesso->AbreComando(*cdsPesquisa_, *DataSetOrigem, comando);
        if (cdsPesquisa_->Active()) {
            registros = cdsPesquisa_->RecordCount();
            // The result's fields take the display format of the source field with the same name;
            // those without one there keep their own.
            for (int i = 0; i < cdsPesquisa_->FieldCount(); ++i)
                if (TField* o = DataSetOrigem->FindField(cdsPesquisa_->Fields(i)->FieldName()))
                    cdsPesquisa_->Fields(i)->SetDisplayFormat(o->DisplayFormat());
        }
        AbreEstrutura();
    } else if (cdsPesquisa_->Active()) {
        // MontaComando closes the dataset except when the expression could not be resolved, so an
        // open one here still holds the rows of the earlier search, which no longer answer the
        // question.
        cdsPesquisa_->EmptyDataSet();
    }
    setWindowTitle(u"Pesquisa - %1 registro(s) encontrado(s)"_s.arg(registros));
    // The count is also 0 when the dataset did not open, so a failed command, an invalid value and
    // an empty result all send the user back to the value.
    if (!ok || registros == 0) {
        MensagemComponente(u"Nenhuma ocorrência encontrada."_s, 2, 2);
        ECPesquisa->setFocus();
        ECPesquisa->selectAll();
    } else {
        // the result is ordered by the grid's selected column
        colunaOrdem_ = std::max(0, GridResultado->currentIndex().column());
        OrdenaPorColuna();
        GridResultado->setFocus();
    }
}

// The dialog is accepted even with no record or no PK column in the result, and PkSelecionado then
// stays 0, so the caller has to test it as well as the dialog's result.
void TLibPesquisa::ConfirmaPesquisa() {
    if (cdsPesquisa_->Active() && !cdsPesquisa_->IsEmpty())
        if (TField* f = cdsPesquisa_->FindField(u"PK")) PkSelecionado = f->AsInteger();
    accept();
}
