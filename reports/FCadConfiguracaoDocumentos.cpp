/*
 * Runs the editing screen for document templates, keeping a rich text editor in step with the
 * TEXTODOCUMENTO field of the current record. The editor is not bound to the dataset: scrolling,
 * opening, importing and returning to consultation mode load the field into it, and a hook just
 * before the post writes the marked text back. Choosing a report type reloads the column names in
 * aliases_, which both the macro check and the pop-up list use, so validation depends on that load
 * having run first. Recolouring spans two events: a key press records in inicioColoracao_ where a
 * macro may change, and the key release repaints from there once the text has been altered.
 */
#include "reports/FCadConfiguracaoDocumentos.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibRichEdit.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSelect.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"
#include "reports/LibControlesLayout.h"
#include "reports/LibRegrasConfigDocumentos.h"
#include <QLabel>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>

using namespace Qt::StringLiterals;

// When set, these hooks replace the QFileDialog calls. They are static, so one assignment serves
// every instance of the form, and an empty result counts as a cancel.
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfiguracaoDocumentos::DialogoSalvarArquivo;
std::function<QString(const QString&, const QString&, const QString&)>
    TCadConfiguracaoDocumentos::DialogoAbrirArquivo;

namespace {
// The hooks receive this text as it stands, while the Qt dialogs get it through FiltroQt.
const QString kFiltroTexto = u"Documento de Texto (TXT)|*.txt"_s;

// Guards the writes to record fields and the text validation, which apply only while the record is
// being edited or inserted.
bool EmEdicao(const TClientDataSet& ds) {
    return ds.State() == dsEdit || ds.State() == dsInsert;
}

// Keys that move the caret without changing the text; releasing one of them does not trigger a
// recolour.
bool Navegacao(int Tecla) {
    switch (Tecla) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool Colchete(QChar c) {
    return c == u'[' || c == u']';
}
} // namespace

// Builds the controls first and then wires the toolbar and dataset hooks that move the text
// between the record and the editor. The editor and the style buttons start locked; the toolbar
// mode hooks unlock and lock them again.
TCadConfiguracaoDocumentos::TCadConfiguracaoDocumentos(QWidget* owner)
    : TCadastroBase(owner, u"CadConfiguracaoDocumentos"_s, u"Configuração de Documentos"_s, u"DMLib"_s,
                    u"dspCadConfigDocumentos"_s) {
    cds()->SetName(u"cdsConfiguracaoDocumentos"_s);
    cds()->SetRemoteServer(ConexaoFramework());
    interpretador_ = new TCvInterpretador(this);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo     = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,     u"999999"_s, u"CODIGO"_s,     u"Código"_s);
    DbECDescricao  = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,  {},          u"DESCRICAO"_s,  u"Descrição"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbLCTipoRelatorio =
        Lookup(PanelDados, u"DbLCTipoRelatorio"_s,
               u"Select S.PK, S.CODIGO, S.DESCRICAO From SELECTSRELATORIOS S Where ClausulaLookup"_s,
               u"S.CODIGO;S.DESCRICAO"_s, u"Código;Descrição"_s, DataSource(), u"FK_SELECTSRELATORIOS"_s);
    DbLCTipoRelatorio->ListNomeTabelas = u"S"_s;
    DbLCTipoRelatorio->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Tipo Relatório"_s, DbLCTipoRelatorio);
    DbRGLinhasPolegada = RadioGroup(PanelDados, u"DbRGLinhasPolegada"_s, DataSource(), u"LINHASPORPOLEGADA"_s,
                                    {u"1/6"_s, u"1/8"_s}, {u"6"_s, u"8"_s});
    DbRGLinhasPolegada->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Salto de Linha"_s, DbRGLinhasPolegada);
    DbCBCompactado = c.Campo<TCvDbCheckBox>(u"DbCBCompactado"_s, {}, u"COMPACTADO"_s, u"Compactado"_s);
    auto* estilos = new QHBoxLayout;
    SBNegrito = new QPushButton(u"N"_s, PanelDados);
    SBNegrito->setObjectName(u"SBNegrito"_s);
    SBItalico = new QPushButton(u"I"_s, PanelDados);
    SBItalico->setObjectName(u"SBItalico"_s);
    SBSublinhado = new QPushButton(u"S"_s, PanelDados);
    SBSublinhado->setObjectName(u"SBSublinhado"_s);
    for (QPushButton* b : {SBNegrito, SBItalico, SBSublinhado}) {
        b->setCheckable(true);
        b->setEnabled(false);
        estilos->addWidget(b);
    }
    estilos->addStretch();
    BtnExporta = new QPushButton(u"E&xporta"_s, PanelDados);
    BtnExporta->setObjectName(u"BtnExporta"_s);
    BtnImporta = new QPushButton(u"Importa"_s, PanelDados);
    BtnImporta->setObjectName(u"BtnImporta"_s);
    estilos->addWidget(BtnExporta);
    estilos->addWidget(BtnImporta);
    campos_->addRow(estilos);
    RETexto = new TCvRichEdit(PanelDados);
    RETexto->setObjectName(u"RETexto"_s);
    // The editor is given the style buttons so that the two can work together; the clicks
    // themselves are connected further down to the Aplica methods.
    RETexto->BtnNegrito = SBNegrito;
    RETexto->BtnItalico = SBItalico;
    RETexto->BtnSublinhado = SBSublinhado;
    RETexto->setMinimumHeight(260);
    RETexto->setReadOnly(true);
    campos_->addRow(RETexto);
    LBCampos = new QListWidget(PanelDados);
    LBCampos->setObjectName(u"LBCampos"_s);
    LBCampos->setVisible(false);
    campos_->addRow(LBCampos);
    // Both widgets are filtered through eventFilter, which handles Shift+Alt and the recolouring
    // for the text, and Enter, Escape and loss of focus for the list.
    RETexto->installEventFilter(this);
    LBCampos->installEventFilter(this);
    connect(SBNegrito, &QPushButton::clicked, this, [this] { RETexto->AplicaNegrito(); });
    connect(SBItalico, &QPushButton::clicked, this, [this] { RETexto->AplicaItalico(); });
    connect(SBSublinhado, &QPushButton::clicked, this, [this] { RETexto->AplicaSublinhado(); });
    connect(LBCampos, &QListWidget::itemDoubleClicked, this, [this] { InsereCampo(); });
    // Only ever turns lValido to false, so a failure already found elsewhere is kept. Outside edit
    // or insert the text is not checked.
    RETexto->SetOnValida([this](QObject*, bool& lValido) {
        if (EmEdicao(*cds()) && !ValidaTexto()) lValido = false;
    });

    // Keeps the column names matched to the report type shown. With a closed or empty dataset the
    // key is 0, which makes CarregaQuery leave the lists empty.
    DbLCTipoRelatorio->OnAfterDisplayEdits = [this](QObject*) {
        const int pk = cds()->Active() && !cds()->IsEmpty()
                           ? cds()->FieldByName(u"FK_SELECTSRELATORIOS")->AsInteger()
                           : 0;
        CarregaQuery(pk);
    };
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CONFIGURAÇÃO DE ETIQUETAS"_s);
    ToolBar->Generator = u"G_CONFIGURACAODOCUMENTOS"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may not have led to an insert, and the defaults must not be written over an
        // existing record.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"COMPACTADO")->SetAsString(u"S"_s);
        // The value 6 selects the "1/6" option of DbRGLinhasPolegada, whose stored values are 6
        // and 8.
        cds()->FieldByName(u"LINHASPORPOLEGADA")->SetAsInteger(6);
        // The editor is not data-bound, so the previous record's text has to be cleared by hand.
        RETexto->clear();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        RETexto->setReadOnly(false);
        for (QPushButton* b : {SBNegrito, SBItalico, SBSublinhado})
            b->setEnabled(true);
        // Export and import work on the dataset and move between records, so they are unavailable
        // until the edit ends.
        BtnExporta->setEnabled(false);
        BtnImporta->setEnabled(false);
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        RETexto->setReadOnly(true);
        for (QPushButton* b : {SBNegrito, SBItalico, SBSublinhado})
            b->setEnabled(false);
        BtnExporta->setEnabled(true);
        BtnImporta->setEnabled(true);
        // Reloading from the field discards whatever was typed and not posted, for example after a
        // cancelled edit.
        CarregaTexto();
    };
    // The only place where the editor's content reaches the record when it is saved by hand. It
    // has to happen before the post, and the fields can be assigned only in edit or insert state.
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton*) {
            if (!EmEdicao(*cds())) return;
            QString t;
            RETexto->GeraTextoMarcado(t);
            cds()->FieldByName(u"TEXTODOCUMENTO")->SetAsString(t);
            cds()->FieldByName(u"FLAGSISTEMA")->SetAsString(u"S"_s);
        };
    cds()->AfterScroll = [this](TClientDataSet&) { CarregaTexto(); };
    connect(BtnExporta, &QPushButton::clicked, this, [this] {
        // The export reads the dataset's current record, so that record is refreshed first and
        // nothing is exported if the refresh fails.
        if (!ToolBar->RecarregaRegistroAtual()) return;
        const QString sugerido = NomeArquivoDocumento(cds()->FieldByName(u"CODIGO")->AsInteger());
        const QString arquivo =
            DialogoSalvarArquivo ? DialogoSalvarArquivo(u"Exportar no arquivo:"_s, sugerido, kFiltroTexto)
                                 : QFileDialog::getSaveFileName(this, u"Exportar no arquivo:"_s,
                                                                sugerido + u".txt"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // A name without a suffix gets ".txt", so "modelo" becomes "modelo.txt"; a name that
        // already has a suffix, such as "modelo.dat", is kept.
        ExportaArquivo(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + u".txt"_s : arquivo);
    });
    connect(BtnImporta, &QPushButton::clicked, this, [this] {
        const QString arquivo =
            DialogoAbrirArquivo
                ? DialogoAbrirArquivo(u"Importar do arquivo:"_s, u"Configuração de Documentos"_s,
                                      kFiltroTexto)
                : QFileDialog::getOpenFileName(this, u"Importar do arquivo:"_s,
                                               u"Configuração de Documentos"_s, FiltroQt(kFiltroTexto));
        if (arquivo.isEmpty()) return;
        // ImportaArquivo reports every failure by throwing; it is caught here so that the user
        // sees a message and the exception does not escape through Qt's signal delivery.
        try {
            ImportaArquivo(arquivo);
        } catch (const std::exception& e) {
            ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    });
    resize(760, 640);
}

void TCadConfiguracaoDocumentos::AposAbrir() {
    CarregaTexto();
}

// Replaces the editor's content with the record's marked text, or with nothing when there is no
// record, and then colours it from the start because the macro colours are worked out from the
// text.
void TCadConfiguracaoDocumentos::CarregaTexto() {
    const bool tem = cds()->Active() && !cds()->IsEmpty();
    RETexto->CarregaTextoMarcado(tem ? cds()->FieldByName(u"TEXTODOCUMENTO")->AsString() : QString());
    ColoreMacros(0);
}

// Looks up the SELECT of the report type and splits it into the names that macros may use. The
// lists are emptied first, so a zero key, an unknown key or a blank SELECT leaves no names from
// the previous type.
void TCadConfiguracaoDocumentos::CarregaQuery(int PkSelect) {
    itens_.clear();
    aliases_.clear();
    if (PkSelect == 0) return;
    auto q = CriaConsultaGenerica(u"select DESCRICAO, TEXTOSQL from SELECTSRELATORIOS where PK = :PK"_s,
                                  {{u"PK"_s, PkSelect}});
    q->Open();
    if (q->IsEmpty()) return;
    // This also runs while records are merely displayed, when assigning a field is not allowed, so
    // the description is copied only during an edit.
    if (EmEdicao(*cds()))
        cds()->FieldByName(u"DESCRSELECTSRELATORIOS")->SetAsString(q->FieldByName(u"DESCRICAO")->AsString());
    const QString sql = q->FieldByName(u"TEXTOSQL")->AsString().toUpper();
    if (!sql.trimmed().isEmpty()) SeparaCamposSelect(sql, itens_, aliases_);
    // Names are stored trimmed and in upper case because ValidaTexto normalises what it looks up
    // in the same way and compares exactly.
    for (QString& a : aliases_)
        a = a.trimmed().toUpper();
}

// VerificaMacros hands each expression to the interpreter, which asks the inner lambda whether a
// name is known. Names are matched without regard to case or outer spaces, so " Nome " finds NOME.
// With no report type loaded, aliases_ is empty and every name looked up is refused.
bool TCadConfiguracaoDocumentos::ValidaTexto() {
    const TResultadoMacros r = VerificaMacros(RETexto->toPlainText(), [this](const QString& e) {
        return interpretador_->ValidaExpressao(
            e, [this](const QString& n) { return aliases_.contains(n.trimmed().toUpper()); });
    });
    if (r.Valido) return true;
    // An empty macro gives two messages, this one and then the general one.
    if (r.MacroVazia) ::Mensagem(u"Macro vazia."_s, 1, 2);
    ::Mensagem(u"Erro na expressão."_s, 1, 2);
    QTextCursor c = RETexto->textCursor();
    // The position is raised to at least 0 because a text cursor cannot be placed at a negative
    // one.
    c.setPosition(std::max(0, r.Posicao));
    RETexto->setTextCursor(c);
    RETexto->setFocus();
    return false;
}

// Paints everything from Inicio to the end black and then each macro found there blue; the black
// pass removes the blue from text that has stopped being a macro. Formats are merged with only the
// foreground set, so bold, italic and underline survive. Inicio is clamped to the text length,
// since the text may have shrunk since it was recorded.
void TCadConfiguracaoDocumentos::ColoreMacros(int Inicio) {
    const QString texto = RETexto->toPlainText();
    const int de = std::clamp(Inicio, 0, int(texto.size()));
    const QTextCursor antes = RETexto->textCursor();
    // Recolouring is not a user edit, so signals from the editor widget are held back until the
    // method returns.
    const QSignalBlocker bloqueio(RETexto);
    QTextCursor c(RETexto->document());
    QTextCharFormat preto;
    preto.setForeground(Qt::black);
    QTextCharFormat azul;
    azul.setForeground(Qt::blue);
    c.setPosition(de);
    c.setPosition(int(texto.size()), QTextCursor::KeepAnchor);
    c.mergeCharFormat(preto);
    // Each pair holds a start and a length: a macro "[[X]]" at position 3 gives 3 and 5, so
    // characters 3 to 7 are selected.
    for (const auto& [p, n] : TrechosMacros(texto, de)) {
        c.setPosition(p);
        c.setPosition(p + n, QTextCursor::KeepAnchor);
        c.mergeCharFormat(azul);
    }
    RETexto->setTextCursor(antes);
}

void TCadConfiguracaoDocumentos::MostraListaCampos() {
    // Sorts a copy, leaving aliases_ in the order the query gave.
    QStringList ordenados = aliases_;
    ordenados.sort();
    LBCampos->clear();
    LBCampos->addItems(ordenados);
    LBCampos->setVisible(true);
    if (LBCampos->count() > 0) LBCampos->setCurrentRow(0);
    LBCampos->setFocus();
}

// insertText replaces a selection if there is one, otherwise it inserts at the caret. With no
// current item, as when the query has no columns, the list just closes.
void TCadConfiguracaoDocumentos::InsereCampo() {
    if (QListWidgetItem* i = LBCampos->currentItem()) RETexto->textCursor().insertText(i->text());
    LBCampos->setVisible(false);
    RETexto->setFocus();
}

// Key presses in the text are examined before the editor handles them, so positions here refer to
// the text as it was before the key. Returning true consumes the event; the rest goes on to its
// widget.
bool TCadConfiguracaoDocumentos::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == LBCampos) {
        if (Evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(Evento);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                InsereCampo();
                return true;
            }
            // Consumed here because QDialog closes on Escape, which would shut the whole form
            // instead of just the list.
            if (k->key() == Qt::Key_Escape) {
                LBCampos->setVisible(false);
                RETexto->setFocus();
                return true;
            }
        } else if (Evento->type() == QEvent::FocusOut) {
            LBCampos->setVisible(false);
        }
        return QDialog::eventFilter(Objeto, Evento);
    }
    if (Objeto != RETexto) return QDialog::eventFilter(Objeto, Evento);
    if (Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        const Qt::KeyboardModifiers m = k->modifiers();
        // Testing both modifiers and accepting either key lets the shortcut work whichever of the
        // two is pressed last.
        if ((m & Qt::ShiftModifier) && (m & Qt::AltModifier) &&
            (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Alt)) {
            MostraListaCampos();
            return true;
        }
        const QString texto = RETexto->toPlainText();
        const QTextCursor c = RETexto->textCursor();
        const int pos = c.position(), selIni = c.selectionStart(), selFim = c.selectionEnd();
        const bool colar =
            (k->matches(QKeySequence::Paste)) || ((m & Qt::ShiftModifier) && k->key() == Qt::Key_Insert);
        if (k->text() == u"["_s || k->text() == u"]"_s) {
            // A typed "[" may complete a pair begun by the character before it. With "ab[" and the
            // caret at 3, the repaint starts at 2, where the new "[[" begins.
            inicioColoracao_ = std::max(0, pos - 1);
        } else if (colar) {
            // The pasted content is not inspected, so any paste schedules a repaint.
            inicioColoracao_ = MarcaAnterior(texto, pos);
        } else {
            // Typing over or deleting a selection that contains a bracket can make or break a
            // macro, so the repaint has to begin from before the selection.
            const bool selecao = selFim > selIni && (texto.mid(selIni, selFim - selIni).contains(u'[') ||
                                                     texto.mid(selIni, selFim - selIni).contains(u']'));
            // Backspace removes the character before the caret and Delete the one after it. In
            // "[[X]]" with the caret at 5, Backspace removes the "]" at index 4, and the search
            // for the mark starts there.
            const bool apaga = k->key() == Qt::Key_Backspace && pos > 0 && Colchete(texto[pos - 1]);
            const bool deleta = k->key() == Qt::Key_Delete && pos < texto.size() && Colchete(texto[pos]);
            // Text typed directly in front of a bracket can split a pair: an "x" typed between the
            // two characters of "[[" leaves "[x[", which no longer opens a macro.
            const bool antesDeColchete = !k->text().isEmpty() && pos < texto.size() && Colchete(texto[pos]);
            if (selecao)
                inicioColoracao_ = MarcaAnterior(texto, selIni);
            else if (apaga)
                inicioColoracao_ = MarcaAnterior(texto, pos - 1);
            else if (deleta || antesDeColchete)
                inicioColoracao_ = MarcaAnterior(texto, pos);
        }
        const bool tratado = QDialog::eventFilter(Objeto, Evento);
        return tratado;
    }
    if (Evento->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        // By the release the editor holds the changed text, so the macros can be found again.
        // Ordinary typing away from brackets leaves -1 here and costs no repaint; releasing a
        // navigation key keeps a pending start for the next release.
        if (inicioColoracao_ >= 0 && !Navegacao(k->key())) {
            ColoreMacros(inicioColoracao_);
            inicioColoracao_ = -1;
        }
        // Text typed after a macro is not blue.
        const QString texto = RETexto->toPlainText();
        const int pos = RETexto->textCursor().position();
        // With "[[X]]" and the caret at 5, the two characters from index 3 are "]]", so the format
        // for the next typed character becomes black. Without this, it would take over the macro's
        // blue.
        if (pos >= 2 && texto.mid(pos - 2, 2) == u"]]"_s) {
            QTextCharFormat preto;
            preto.setForeground(Qt::black);
            RETexto->mergeCurrentCharFormat(preto);
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// A false result and an exception from building or writing the text end in the same message, so
// callers only need the return value.
bool TCadConfiguracaoDocumentos::ExportaArquivo(const QString& Arquivo) {
    bool ok = false;
    try {
        ok = GravaArquivoTexto(Arquivo, TextoArquivoConfiguracao(ExportaConfiguracaoDocumento(*cds())));
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ::Mensagem(Arquivo + u" não pode ser criado."_s, 1, 2);
    return ok;
}

// Loads the file into the form's own dataset through callbacks given to ImportaConfiguracaoTexto,
// then moves to the new record. Any failure is thrown, and one that occurs during the import
// itself first puts the form back on the record it was showing.
void TCadConfiguracaoDocumentos::ImportaArquivo(const QString& Arquivo) {
    if (!QFile::exists(Arquivo)) throw Exception(Arquivo + u" não existe."_s);
    QString texto;
    bool lido = false;
    try {
        lido = LeArquivoTexto(Arquivo, texto);
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) throw Exception(Arquivo + u" não pode ser importado."_s);
    const int anterior = cds()->PegaPk();
    cds()->DisableControls();
    // Re-enables the controls on every way out, including the throws below.
    const auto reabilita = qScopeGuard([this] { cds()->EnableControls(); });
    TDestinoImportacao destino;
    // Resolves dataset names asked for by the import. Only this form's dataset is offered,
    // ignoring case and outer spaces; any other name is reported as not existing.
    destino.Componente = [this](const QString& Nome, bool& Existe) -> TClientDataSet* {
        Existe = Nome.trimmed().compare(u"cdsConfiguracaoDocumentos"_s, Qt::CaseInsensitive) == 0;
        return Existe ? cds() : nullptr;
    };
    destino.LeGenerator = [](const QString& Generator) { return int(::LeGenerator(Generator)); };
    int novo = 0;
    destino.GravaDataSetTransacao = [this, &novo](TClientDataSet& Mestre) {
        // The key is noted here because it is needed after the import to find the record again;
        // novo stays 0 if this callback never runs.
        novo = Mestre.FieldByName(u"PK")->AsInteger();
        DefineCodigoImportado(Mestre, u"CONFIGURACAODOCUMENTOS"_s);
        auto* cv = dynamic_cast<TCvClientDataSet*>(&Mestre);
        // The detail list is empty because a document is saved as a single master record. A
        // refused save becomes an exception so that the catch below undoes the import.
        if (!cv || !cv->ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
            throw Exception(u"Configuração não pode ser gravada."_s);
    };
    try {
        ImportaConfiguracaoTexto(texto, destino);
    } catch (...) {
        // Pending changes are dropped before moving back, so the half-imported record does not
        // stay in the dataset. The rethrow leaves the message to the caller.
        cds()->CancelUpdates();
        ToolBar->PosicionaRegistro(anterior, true);
        throw;
    }
    // Falls back to the current key when the import saved nothing. The text is loaded again at the
    // end so that the editor shows the refreshed record.
    ToolBar->PosicionaRegistro(novo != 0 ? novo : cds()->PegaPk(), true);
    ToolBar->RecarregaRegistroAtual();
    CarregaTexto();
}

void AbreLibCadConfigDocumentos(QWidget* Owner, int Pk) {
    auto* f = new TCadConfiguracaoDocumentos(Owner);
    f->LBCampos->setVisible(false);
    AbreCadastro(f, Pk);
}
