/*
 * Turns a typed text or a stored key into a query, or into a search in a copied client dataset,
 * and shows the record found in the edit, the bound field and the description. A request goes
 * through AtivaSelect, which loads cds_ and sets temRegistro_, and then through ExibeRegistro,
 * which displays and writes the result. modo_ holds the last request, so callers set it to 0 to
 * have the same one run again. Flags such as exibindo_, consultando_ and fechando_ stop the
 * combo's own work from restarting itself through events. The drop-down grid shows the same cds_,
 * so opening the list replaces the record found before.
 */
#include "components/CLibCustomDbLookupComboBox1.h"
#include "components/LegendasColunasLookup.h"

#include "components/CLibCustomDbComboBox.h"
#include "components/CLibCustomDbEdit.h"
#include "components/CLibDbGrid.h"
#include "components/CLibStatusBar.h"
#include "components/LibFuncoesControls.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteDataProvider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Empty text, "-5" and "1.5" all fail. Callers use it to decide whether a typed text may be
// compared with a numeric column at all.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The SQL-wait cursor while the server is asked.
class CursorSql {
public:
    // An override cursor needs a QApplication. Under a plain QCoreApplication nothing is set, and
    // ativo_ keeps the destructor from restoring a cursor that was not pushed.
    CursorSql() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            ativo_ = true;
        }
    }
    ~CursorSql() {
        if (ativo_) QApplication::restoreOverrideCursor();
    }

private:
    bool ativo_ = false;
};

// Sets a flag for the length of a scope.
class Bandeira {
public:
    // The former value is put back, not simply false, so scopes on the same flag can nest: the
    // inner one leaves it true for the outer one. It is also put back when an exception leaves the
    // scope.
    explicit Bandeira(bool& b) : b_(b), antes_(b) { b_ = true; }
    ~Bandeira() { b_ = antes_; }

private:
    bool& b_;
    bool antes_;
};

QStringList Lista(const QString& Texto) {
    // Empty entries are kept because the position ties a field to its title, width and format:
    // "A;;C" gives three entries, the second one empty.
    return Texto.split(QLatin1Char(';'));
}

QString ItemLista(const QStringList& l, int i) {
    return i < l.size() ? l[i].trimmed() : QString();
}

// "TABLE.FIELD" -> "FIELD"
QString SemTabela(const QString& Campo) {
    const qsizetype p = Campo.lastIndexOf(QLatin1Char('.'));
    return p < 0 ? Campo : Campo.mid(p + 1);
}

} // namespace

TCvCustomDbLookupComboBox1::TCvCustomDbLookupComboBox1(QWidget* parent)
    : TCvCustomDbLookupComboBox(parent), cds_(std::make_unique<TClientDataSet>()),
      fonte_(std::make_unique<TDataSource>()), ligacao_(std::make_unique<TCvDbLigacao>(this)) {
    cds_->SetProviderName(providerName_);
    fonte_->SetDataSet(cds_.get());
    // filtroLocal_ is looked up at each call, so the local filter is swapped by assigning another
    // function. With none set, the acceptance flag is left as it came in.
    cds_->OnFilterRecord = [this](TClientDataSet& ds, bool& aceita) {
        if (filtroLocal_) aceita = filtroLocal_(ds);
    };
    ligacao_->DataLink->OnDataChange = [this] { MudouRegistro(); };
    ligacao_->DataLink->OnActiveChange = [this] { MudouRegistro(); };
    // textEdited is emitted for the user's typing and not for setText. Showing a record therefore
    // leaves the stored key protected, while a user who erases the text can really clear the key
    // in GravaChave.
    connect(edit_, &QLineEdit::textEdited, this, [this] { chaveGuardada_ = false; });
    MontaAjuda();
}

TCvCustomDbLookupComboBox1::~TCvCustomDbLookupComboBox1() {
    // the grid of the drop-down goes before the dataset it shows; an open list hides as it goes,
    // which is no cancel by the user: nothing of the combo or of its form runs for it
    destruindo_ = true;
    // Without the filter, the Hide of a list that is open while it is deleted no longer reaches
    // eventFilter as a cancel.
    if (popup_) popup_->removeEventFilter(this);
    delete popup_;
    popup_ = nullptr;
}

bool TCvCustomDbLookupComboBox1::Destruindo() const {
    return destruindo_ || FormEmDestruicao(this);
}

// --- accessors ----------------------------------------------------------------------------------

TDataSource* TCvCustomDbLookupComboBox1::GetDataSource() const {
    return ligacao_->DataSource();
}
void TCvCustomDbLookupComboBox1::SetDataSource(TDataSource* Valor) {
    ligacao_->SetDataSource(Valor);
}
QString TCvCustomDbLookupComboBox1::GetDataField() const {
    return ligacao_->DataField();
}
void TCvCustomDbLookupComboBox1::SetDataField(const QString& Valor) {
    ligacao_->SetDataField(Valor);
}
TField* TCvCustomDbLookupComboBox1::Field() const {
    return ligacao_->Field();
}

void TCvCustomDbLookupComboBox1::SetKeyField(const QString& Valor) {
    keyField_ = Valor;
}

// Run when the combo changes between its own SQL and an explicit dataset: field names, SQL and
// parameters belong to the old source and must be set again afterwards.
void TCvCustomDbLookupComboBox1::LimpaPropriedades() {
    CampoOrdenacao.clear();
    keyField_.clear();
    KeyFieldAssociado.clear();
    keyFieldDisplay_.clear();
    ListField.clear();
    ListFieldDisplay.clear();
    ListFieldLength.clear();
    ListFieldPicture.clear();
    ListNomeTabelas.clear();
    sql_.clear();
    params_.Clear();
}

void TCvCustomDbLookupComboBox1::SetCDSExplicito(TClientDataSet* Valor) {
    if (Valor == cdsExplicito_) return;
    // The explicit dataset and the remote server exclude each other. Any answer but 6 leaves both
    // as they were; otherwise the server, its provider and the lookup properties are dropped
    // before the new dataset counts.
    if (Valor && remoteServer_) {
        if (MensagemComponente(
                u"Atribuindo-se o CDSExplicito as informações usadas para acesso ao banco de "
                               "forma implicita seram removidas. Confirma ?"_s,
                3, 2) != 6)
            return;
        remoteServer_ = nullptr;
        providerRemoto_.reset();
        cds_->SetProvider(provider_);
        cdsExplicito_ = Valor;
        LimpaPropriedades();
        return;
    }
    cdsExplicito_ = Valor;
    // The stored key is looked up at once only while the edit is blank, and an edit holding
    // nothing but the literals of its picture counts as blank. A text already there is left alone.
    if (Valor && (Vazio(edit_->text()) || edit_->text() == TextoVazioPicture(edit_->Picture()))) {
        modo_ = 0;
        if (AtivaSelect(4)) ExibeRegistro();
    }
}

void TCvCustomDbLookupComboBox1::SetRemoteServer(TCvRemoteServer* Valor) {
    // The counterpart of SetCDSExplicito: once the change is accepted, the explicit dataset and
    // the properties set for it are dropped.
    if (cdsExplicito_) {
        if (Valor &&
            MensagemComponente(
                u"Atribuindo-se o RemoteServer as informações usadas para acesso ao banco de "
                               "forma explicita seram removidas. Confirma ?"_s,
                3, 2) != 6)
            return;
        LimpaPropriedades();
        cdsExplicito_ = nullptr;
    }
    remoteServer_ = Valor;
    providerRemoto_.reset();
    // The remote provider receives the name when it is built, which is why SetProviderName comes
    // back through here to build a new one.
    if (Valor) providerRemoto_ = std::make_unique<TRemoteDataProvider>(Valor, providerName_);
    if (!provider_ || !Valor) cds_->SetProvider(providerRemoto_.get());
}

void TCvCustomDbLookupComboBox1::SetProviderName(const QString& Valor) {
    providerName_ = Valor;
    cds_->SetProviderName(Valor);
    if (remoteServer_) SetRemoteServer(remoteServer_);
}

void TCvCustomDbLookupComboBox1::SetProvider(TDataProvider* Valor) {
    provider_ = Valor;
    // A provider set directly takes precedence; passing null falls back to the one made for the
    // remote server, if there is one.
    cds_->SetProvider(Valor ? Valor : providerRemoto_.get());
}

TDataProvider* TCvCustomDbLookupComboBox1::Provider() const {
    return cds_->Provider();
}

void TCvCustomDbLookupComboBox1::SetSQL(const QString& Valor) {
    if (Valor == sql_) return;
    sql_ = Valor;
    // Parsing starts from an empty list, so values given to the parameters before a new SQL are
    // lost: set the SQL first and the values after. With ParamCheck off the parameters are left
    // untouched.
    if (ParamCheck) ParseParams(sql_, params_);
}

QString TCvCustomDbLookupComboBox1::GetAsTextSemLiterais() const {
    return edit_->AsTextSemLiterais();
}
void TCvCustomDbLookupComboBox1::SetAsTextSemLiterais(const QString& Valor) {
    edit_->SetAsTextSemLiterais(Valor);
}

void TCvCustomDbLookupComboBox1::MontaAjuda() {
    textoAjuda_ = u"Ctrl-Seta para Baixo: Pesquisa Rápida"_s;
    if (botaoAdicional_) textoAjuda_ += u"  -  Ctrl-Enter: Cadastro"_s;
}

void TCvCustomDbLookupComboBox1::SetBotaoAdicional(bool Valor) {
    TCvCustomDbLookupComboBox::SetBotaoAdicional(Valor);
    MontaAjuda();
}

// --- SQL text ------------------------------------------------------------------------------------

void TCvCustomDbLookupComboBox1::ParseParams(const QString& Texto, TParams& Params) {
    // Collects the names that follow a colon, up to a blank or one of the other characters in the
    // list below. In "A = :X and B < :Y)" it finds X and Y. The parameters come out with an
    // unknown type and no value, so callers that need the old values must copy them back, as
    // CopiaParametros does.
    Params.Clear();
    static const QString fim = u" =<>%!()#|,\r\n"_s;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        if (Texto[i] != QLatin1Char(':')) continue;
        qsizetype j = i + 1;
        while (j < Texto.size() && !fim.contains(Texto[j]))
            ++j;
        const QString nome = Texto.mid(i + 1, j - i - 1);
        if (!nome.isEmpty()) Params.CreateParam(ftUnknown, nome);
        // Continue at the character that ended the name; the loop's own increment makes up for the
        // minus one.
        i = j - 1;
    }
}

// Finds which table prefix the SELECT list uses for a field. With "Select C.CODE, C.NAME From ..."
// the list becomes ";C.CODE;C.NAME;". For the field NAME and the tables "D;C", D.NAME is not in it
// and C.NAME is, so C.NAME is returned. A field found under no table gets the last one, and
// without tables the name comes back unchanged.
QString TCvCustomDbLookupComboBox1::Qualifica(const QString& Campo) const {
    // the SELECT list as "A;B;C;" without blanks
    QString lista;
    const qsizetype ini = sql_.indexOf(QLatin1String("select"), 0, Qt::CaseInsensitive);
    const qsizetype fim = sql_.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (ini >= 0 && fim > ini) lista = sql_.mid(ini + 6, fim - ini - 6);
    lista.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\r'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\t'));
    lista.replace(QLatin1Char(','), QLatin1Char(';'));
    // The separators at both ends make a match cover a whole entry, so C.NAME is not found inside
    // C.NAME2.
    lista = QLatin1Char(';') + lista + QLatin1Char(';');
    const QStringList tabelas = ListNomeTabelas.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (tabelas.isEmpty()) return Campo;
    for (const QString& t : tabelas) {
        const QString q = t.trimmed() + QLatin1Char('.') + Campo;
        if (lista.contains(QLatin1Char(';') + q + QLatin1Char(';'), Qt::CaseInsensitive)) return q;
    }
    return tabelas.last().trimmed() + QLatin1Char('.') + Campo;
}

// Puts the condition in place of the word clausulalookup and resolves the << >> blocks. From
// "Where clausulalookup <<and ACTIVE = 1>>", mode 4 drops the whole block, while the other modes
// drop just the markers and keep "and ACTIVE = 1". An opening marker without its end throws in
// mode 4.
QString TCvCustomDbLookupComboBox1::MontaSql(const QString& Clausula) const {
    QString s = sql_;
    s.replace(QLatin1String("clausulalookup"), Clausula, Qt::CaseInsensitive);
    if (modo_ == 4) {
        // a stored key shows its record even when the record no longer passes the form's filter
        qsizetype p;
        while ((p = s.indexOf(QLatin1String("<<"))) >= 0) {
            const qsizetype f = s.indexOf(QLatin1String(">>"), p + 2);
            if (f < 0)
                throw Exception(u"Fim de bloco protegido não localizado. Componente:"_s +
                                objectName());
            s.remove(p, f + 2 - p);
        }
    } else {
        s.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    }
    return s;
}

bool TCvCustomDbLookupComboBox1::CampoNumerico(const QString& Campo) const {
    // The type comes from the fields cds_ has at this moment, so before the first opening a field
    // is unknown and counts as not numeric.
    TField* f = cds_->FindField(SemTabela(Campo));
    return f && IsNumericType(f->DataType());
}

// Builds the condition for a typed text over the display field and the access fields. With a
// numeric CODE as display field and NAME as access field, "12" gives "((CODE = :AK_Lookup) or
// (cast(NAME as VarChar(1000)) = :AK_Lookup))". For "AB" the numeric field cannot match, so its
// term becomes "(0 = 1)" and the others still count. The terms share one parameter name, so one
// value serves them all.
QString TCvCustomDbLookupComboBox1::ClausulaTexto() const {
    const QString t = Trim(edit_->text());
    const bool d = SoDigitos(t);
    const QString kfd = Qualifica(KeyFieldDisplay());
    // a field whose type is not known yet compares as text
    auto termo = [&](const QString& campo) -> QString {
        if (CampoNumerico(campo))
            return d ? u"("_s + campo + u" = :AK_Lookup)"_s : QString();
        return u"(cast("_s + campo + u" as VarChar(1000)) = :AK_Lookup)"_s;
    };
    QString c = termo(kfd);
    if (c.isEmpty()) c = u"(0 = 1)"_s;
    if (!Vazio(ListFieldAcesso)) {
        c = u"("_s + c;
        for (const QString& campo : ListFieldAcesso.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString f = campo.trimmed();
            if (f.compare(kfd, Qt::CaseInsensitive) == 0) continue;
            const QString x = termo(f);
            if (!x.isEmpty()) c += u" or "_s + x;
        }
        c += u")"_s;
    }
    return c;
}

QString TCvCustomDbLookupComboBox1::MontaClausula(int Modo) const {
    // The first query of a combo set to open at one end ignores the requested mode and asks for
    // the lowest or highest display value. With CODE and "Select CODE From T Where
    // clausulalookup", atBof gives "CODE=(Select Min(CODE) From T Where 1=1)". ExecutaSelect then
    // sets posicionado_, so later queries take the switch below.
    if (!posicionado_ && AbreTabelaEofBof != atNone && !Vazio(KeyFieldDisplay())) {
        const QString kfd = Qualifica(KeyFieldDisplay());
        QString resto;
        try {
            resto = sql_.mid(PosFrom(sql_) - 1);
        } catch (const Exception&) {
            // With no usable From the subquery is left without a source, and the error shows when
            // the statement is run.
            resto.clear();
        }
        resto.replace(QLatin1String("clausulalookup"), u"1=1"_s, Qt::CaseInsensitive);
        return kfd + u"=(Select "_s +
               (AbreTabelaEofBof == atBof ? u"Min"_s : u"Max"_s) +
               u"("_s + kfd + u") "_s + resto + u")"_s;
    }
    switch (Modo) {
    case 1:
        return u"1 <> 1"_s;
    case 2:
        return u" 1 = 1 "_s;
    case 3: {
        // the filter typed in the drop-down is a text literal, quoted as such
        const QString campo = Colunas().value(grade_ && grade_->SortColumn() >= 0 ? grade_->SortColumn() : 0);
        const QString filtro = editFiltro_ ? editFiltro_->text().toUpper() : QString();
        return u"Upper("_s + Qualifica(campo) + u") like "_s +
               ValorSql(u"Filtro"_s, QLatin1Char('%') + filtro + QLatin1Char('%'),
                        TTipoValorSql::Texto);
    }
    case 4:
        // The parameter name must stay nine characters long, like AK_Lookup, because
        // ExecutaComParametro cuts exactly nine characters after the colon.
        return Vazio(keyField_) ? u"1 <> 1"_s
                                : u":PK_Lookup = "_s + Qualifica(keyField_);
    case 5:
        return Vazio(KeyFieldDisplay()) ? u"1 <> 1"_s : ClausulaTexto();
    default:
        return u"1 <> 1"_s;
    }
}

// --- queries -------------------------------------------------------------------------------------

void TCvCustomDbLookupComboBox1::LeMinimoSelect() {
    // The minimum is read once, and only before the first query. Without a provider the flag stays
    // unset, so a later call can still read it.
    if (minimoLido_ || posicionado_ || Vazio(TabelaMinimoSelect) || !Provider()) return;
    // Set before the query, so one that throws is not repeated by each later lookup.
    minimoLido_ = true;
    TClientDataSet tmp;
    tmp.SetProvider(Provider());
    tmp.SetProviderName(u"DSPGenericoCorvane"_s);
    tmp.SetCommandText(
        u"Select MinimoSelect From Lookups Where Upper(NomeCadastro) = "_s +
        ValorSql(u"NomeCadastro"_s, TabelaMinimoSelect.toUpper(), TTipoValorSql::Texto));
    tmp.Open();
    if (!tmp.IsEmpty()) SetMinimoParaSelect(tmp.FieldByName(u"MinimoSelect")->AsInteger());
}

// Entry point for loading the list. Mode 1 asks for no rows, 2 for all, 3 for those matching the
// filter of the drop-down, 4 for the record of the stored key and 5 for the typed text. True means
// that the caller may go on to display, not that a record was found; Encontrou tells that. With an
// explicit dataset it is false when no copy could be made.
bool TCvCustomDbLookupComboBox1::AtivaSelect(int Modo) {
    // the form's handlers (OnBeforeAtivaSelect) and its datasets are gone
    if (Destruindo()) return false;
    if (!cdsExplicito_) {
        LeMinimoSelect();
        ExecutaSelect(Modo);
        return true;
    }
    // A nested dataset is left closed here, as is one without a provider; a closed explicit
    // dataset makes the call return false.
    if (!cdsExplicito_->Active() && !cdsExplicito_->DataSetField() && cdsExplicito_->Provider())
        cdsExplicito_->Open();
    TField* f = Field();
    // While the controls of the bound dataset are disabled the lookup does not follow it, unless a
    // refresh is forced or a key is being assigned.
    const bool controles = !(f && f->DataSet()->ControlsDisabled()) || forcaAtualizacao_ || atribuindoChave_;
    if (controles && cdsExplicito_->Active() && CopiaDadosExplicito(Modo != 2))
        return PosicionaRegistro(Modo);
    return false;
}

// Copies the explicit dataset into cds_, so that searching, sorting and filtering in the lookup
// leave the form's dataset where it was. Mode 2 is copied without the blank row. The caller has to
// position the copy afterwards with PosicionaRegistro.
bool TCvCustomDbLookupComboBox1::CopiaDadosExplicito(bool lLinhaEmBranco) {
    // Walking the source can raise events that lead back here; the nested call gives up so the
    // copy in progress is not closed under it.
    if (copiando_) return false;
    Bandeira copia(copiando_);
    filtroLocal_ = nullptr;
    cds_->SetFiltered(false);
    cds_->DisableControls();
    bool ok = false;
    try {
        cds_->Close();
        cdsExplicito_->CopyStructureTo(*cds_);
        cds_->CreateDataSet();
        const TBookmark marca = cdsExplicito_->GetBookmark();
        const QString filtroAnterior = cdsExplicito_->Filter();
        const bool filtradoAnterior = cdsExplicito_->Filtered();
        if (!Vazio(Filtro)) {
            cdsExplicito_->SetFilter(Filtro);
            cdsExplicito_->SetFiltered(true);
        }
        for (cdsExplicito_->First(); !cdsExplicito_->Eof(); cdsExplicito_->Next())
            cdsExplicito_->CopyRecordTo(*cds_);
        if (!Vazio(Filtro)) {
            cdsExplicito_->SetFiltered(filtradoAnterior);
            cdsExplicito_->SetFilter(filtroAnterior);
        }
        // The position goes back after the filter of the lookup is taken off, since the marked
        // record may be one that this filter hides.
        if (cdsExplicito_->BookmarkValid(marca)) cdsExplicito_->GotoBookmark(marca);
        // the list offers "nothing" as its last row
        if (lLinhaEmBranco) {
            // the copy is a pick list: its blank row has no key, whatever the source requires
            for (int i = 0; i < cds_->FieldCount(); ++i)
                cds_->Fields(i)->SetRequired(false);
            cds_->Append();
            cds_->Post();
        }
        ok = true;
    } catch (...) {
        cds_->EnableControls();
        throw;
    }
    cds_->EnableControls();
    return ok;
}

// Local counterpart of the SQL filter in mode 3. Without a minimum each record passes; with one,
// an empty filter shows no rows and otherwise the text may stand anywhere in the field, in upper
// or lower case. The minimum length itself is checked in AplicaFiltro.
bool TCvCustomDbLookupComboBox1::FiltroLocalDaLista(TClientDataSet& ds) const {
    if (minimoParaSelect_ <= 0) return true;
    const QString filtro = editFiltro_ ? editFiltro_->text().toUpper() : QString();
    if (filtro.isEmpty()) return false;
    const QString campo = Colunas().value(grade_ && grade_->SortColumn() >= 0 ? grade_->SortColumn() : 0);
    TField* f = ds.FindField(campo);
    return f && f->AsString().toUpper().contains(filtro);
}

// Does for the copied dataset what the WHERE clause does for a query. It reads cdsExplicito_
// without a check in modes 2 and 3, so it is called only with an explicit dataset.
bool TCvCustomDbLookupComboBox1::PosicionaRegistro(int Modo) {
    if (!cds_->Active()) return false;
    modo_ = Modo;
    if (!posicionado_ && AbreTabelaEofBof != atNone) {
        // Sorting by the display field makes the first or last record the lowest or highest value,
        // the same record that Min or Max selects in MontaClausula.
        cds_->SetIndexFieldNames(KeyFieldDisplay());
        if (AbreTabelaEofBof == atBof) {
            cds_->First();
            // the blank row of the list is no record to open on
            if (!cds_->Eof() && cds_->FieldByName(KeyFieldDisplay())->IsNull()) cds_->Next();
        } else {
            cds_->Last();
            if (!cds_->Bof() && cds_->FieldByName(KeyFieldDisplay())->IsNull()) cds_->Prior();
        }
        temRegistro_ = !cds_->IsEmpty();
        posicionado_ = true;
        return true;
    }
    filtroLocal_ = nullptr;
    cds_->SetFiltered(false);
    temRegistro_ = true;
    // The copy still holds its rows when nothing matches, so the cursor is moved past the end and
    // temRegistro_ says that there is no record.
    auto semRegistro = [this] {
        cds_->Last();
        cds_->Next();
        temRegistro_ = false;
    };
    switch (Modo) {
    case 1:
        semRegistro();
        break;
    case 2:
    case 3:
        if (!cdsExplicito_->Provider() && minimoParaSelect_ > 0) {
            filtroLocal_ = [this](TClientDataSet& ds) { return FiltroLocalDaLista(ds); };
            cds_->SetFiltered(true);
        }
        cds_->First();
        temRegistro_ = !cds_->IsEmpty();
        break;
    case 4: {
        TField* f = Field();
        // While a key is being assigned chave_ takes the place of the field, which may still hold
        // the old key or not exist at all.
        const QVariant chave = atribuindoChave_ ? chave_ : (f ? f->Value() : QVariant());
        // a key that is not in the list shows nothing rather than the record under the cursor
        if (chave.isNull() || !cds_->Locate(Vazio(keyField_) ? u"PK"_s : keyField_, chave))
            semRegistro();
        break;
    }
    case 5:
        if (Vazio(edit_->text()) || !cds_->Locate(KeyFieldDisplay(), Trim(edit_->text()))) semRegistro();
        break;
    default:
        break;
    }
    posicionado_ = true;
    return true;
}

// Tells when a lookup needs no query because there is nothing to look for. An assigned key of 0
// counts as empty like null, whereas a bound field must be null. Modes 1 to 3 do not depend on a
// key.
bool TCvCustomDbLookupComboBox1::ChaveVazia(int Modo) const {
    if (Modo == 4) {
        if (atribuindoChave_) return chave_.isNull() || chave_.toString() == QLatin1String("0");
        TField* f = Field();
        return f && f->IsNull();
    }
    if (Modo == 5) return Vazio(edit_->text());
    return false;
}

// Saves a trip to the server in modes 4 and 5 when nothing has changed. If the edit still shows
// "12", the bound field holds 12 and textoDigitadoValidado_ is "12", the record in cds_ stands.
// Clearing textoDigitadoValidado_ makes a filled field differ and so brings the query back.
bool TCvCustomDbLookupComboBox1::PrecisaSelect(int Modo) const {
    if (!cds_->Active() || cds_->Eof()) return true;
    const QString t = edit_->text();
    if (t != textoExibido_ && !Vazio(t)) return true;
    if (Vazio(GetDataField())) return true;
    TField* f = Field();
    const QString campo = f ? f->AsString() : QString();
    if (campo != textoDigitadoValidado_ && campo != QLatin1String("0")) return true;
    return Modo >= 1 && Modo <= 3;
}

// Gives the command the parameters that its final text names, with types and values from
// trabalho_. The text must already be set, because dropping a << >> block or putting in the
// condition changes which names occur.
void TCvCustomDbLookupComboBox1::CopiaParametros() {
    TParams doComando;
    ParseParams(cds_->CommandText(), doComando);
    for (TParam& p : doComando) {
        if (const TParam* w = trabalho_.FindParam(p.Name())) {
            p.SetDataType(w->DataType());
            p.SetValue(w->Value());
        }
    }
    cds_->Params().Assign(doComando);
    if (ParamCheck) ParseParams(sql_, params_);
    // the form's values stay in Params for the next query
    for (TParam& p : params_)
        if (const TParam* w = trabalho_.FindParam(p.Name()))
            p.SetValue(w->Value()), p.SetDataType(w->DataType());
}

// Runs modes 4 and 5, whose condition carries a parameter for the key or the typed text. trabalho_
// must already hold the form's parameters, since this one is added to them before CopiaParametros
// hands them over.
void TCvCustomDbLookupComboBox1::ExecutaComParametro(const QString& Clausula) {
    const qsizetype p = Clausula.indexOf(QLatin1Char(':'));
    const QString nome = p >= 0 ? Clausula.mid(p + 1, 9) : QString();
    TParam& param = trabalho_.CreateParam(ftString, nome, ptInput);
    const QString digitado = Trim(edit_->text());
    if (modo_ == 4) {
        TField* f = Field();
        param.SetValue(atribuindoChave_ ? chave_ : (f ? f->Value() : QVariant()));
    } else {
        // the typed text goes as it is: a bound value needs no doubled apostrophes
        param.SetValue(digitado);
    }
    CopiaParametros();
    filtroLocal_ = nullptr;
    cds_->SetFiltered(false);
    cds_->Open();
    if (modo_ == 5 && !Vazio(ListFieldAcesso) && cds_->RecordCount() > 1) {
        // several records carry the value in one of the access fields: the display field wins
        QStringList campos{KeyFieldDisplay()};
        for (const QString& c : ListFieldAcesso.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            campos << SemTabela(c.trimmed());
        const bool d = SoDigitos(digitado);
        // Tries one field at a time until one leaves records. If "12" is the code of one record
        // and the account of another, the filter on the code comes first and the other record
        // disappears. If no field leaves any, the filter is off again and the whole result stays.
        for (const QString& nomeCampo : campos) {
            TField* f = cds_->FindField(nomeCampo);
            if (!f) continue;
            const bool numerico = IsNumericType(f->DataType());
            if (numerico && !d) continue;
            filtroLocal_ = [nomeCampo, digitado, numerico](TClientDataSet& ds) {
                TField* c = ds.FindField(nomeCampo);
                if (!c || c->IsNull()) return false;
                // Numeric fields compare as integers, so a typed "012" matches 12; text fields
                // need the exact text.
                return numerico ? c->AsLargeInt() == digitado.toLongLong() : c->AsString() == digitado;
            };
            cds_->SetFiltered(true);
            if (!cds_->IsEmpty()) break;
            cds_->SetFiltered(false);
            filtroLocal_ = nullptr;
        }
    }
}

bool TCvCustomDbLookupComboBox1::ExecutaSelect(int Modo) {
    // The same mode twice in a row is skipped, which is why callers reset modo_ first. A query
    // also does not start inside another one or while a record is being displayed, since both
    // raise events that lead back here.
    if (Modo == modo_ || exibindo_ || consultando_ || Vazio(sql_)) return true;
    TField* f = Field();
    if (f && f->DataSet()->ControlsDisabled() && !forcaAtualizacao_ && !atribuindoChave_) return true;
    if (!PrecisaSelect(Modo)) return true;
    Bandeira consulta(consultando_);
    CursorSql cursor;
    if (OnBeforeAtivaSelect) OnBeforeAtivaSelect(this);
    validado_ = false;
    modo_ = Modo;
    filtroLocal_ = nullptr;
    cds_->SetFiltered(false);
    bool resultado = false;
    if (ChaveVazia(Modo)) {
        // an empty key never matches: the list is emptied without asking the server
        if (cds_->Active()) cds_->EmptyDataSet();
        temRegistro_ = false;
    } else {
        // The query's own parameter goes into this working copy, so params_ keeps just what the
        // form supplied.
        trabalho_.Assign(params_);
        const QString clausula = MontaClausula(Modo);
        try {
            cds_->SetCommandText(MontaSql(clausula));
            cds_->Close();
            // the server may close the read transaction of the previous list
            if (cds_->Provider()) EnviaFimTransacao(*cds_);
            if (Modo <= 3) {
                CopiaParametros();
                cds_->Open();
            } else {
                ExecutaComParametro(clausula);
            }
        } catch (...) {
            // the dataset keeps its fields, empty, and the error goes on to the form
            if (!cds_->Active()) {
                try {
                    // A condition that matches nothing reopens the dataset with its fields, which
                    // the grid and the display need. A second failure is swallowed so that the
                    // first error is the one reported.
                    cds_->SetCommandText(MontaSql(u"1<>1"_s));
                    cds_->Open();
                } catch (...) {
                }
            }
            posicionado_ = true;
            throw;
        }
    }
    if (cds_->Active()) {
        cds_->First();
        // A row whose fields are all null counts as not found; one field with a value in the first
        // record is enough.
        for (int i = 0; i < cds_->FieldCount() && !cds_->IsEmpty(); ++i)
            if (!cds_->Fields(i)->IsNull()) resultado = true;
    }
    temRegistro_ = resultado;
    posicionado_ = true;
    // the record found by the field's own key is the one the field holds: the save does not look it
    // up again by its text, which two records may share (one account number at two banks)
    if (Modo == 4 && resultado) validado_ = true;
    return resultado;
}

bool TCvCustomDbLookupComboBox1::Encontrou() const {
    return temRegistro_ && cds_->Active() && !cds_->IsEmpty();
}

// --- showing -------------------------------------------------------------------------------------

void TCvCustomDbLookupComboBox1::MostraTexto(const QString& Valor) {
    const QString picture = edit_->Picture();
    // With a picture that has literals the blanks may be part of the mask, so the text is not
    // trimmed. textoExibido_ is kept trimmed in both cases.
    const bool literais = !Vazio(picture) && !Vazio(TextoVazioPicture(picture));
    // Signals are held back while the text is replaced, and Change is called once afterwards, when
    // textoExibido_ already matches.
    const QSignalBlocker bloqueio(edit_);
    edit_->setText(literais ? Valor : Trim(Valor));
    textoExibido_ = Trim(Valor);
    Change();
}

void TCvCustomDbLookupComboBox1::GravaChave(const QVariant& Valor) {
    TField* f = Field();
    if (!f || Vazio(keyField_) || !f->DataSet()->Active()) return;
    // nothing found and nothing typed: the stored key is not the user's to lose
    if (chaveGuardada_ && !Encontrou() && Vazio(edit_->text())) {
        textoDigitadoValidado_ = f->AsString();
        return;
    }
    // The field is written only while its dataset is being edited or inserted into, so scrolling
    // through records never changes them. An equal value is not written again.
    const TDataSetState estado = f->DataSet()->State();
    if (estado == dsEdit || estado == dsInsert) {
        if (Valor.isNull())
            f->Clear();
        else if (f->Value() != Valor)
            f->SetValue(Valor);
    }
    // Taken from the field and not from the argument, so PrecisaSelect compares with what the
    // field really holds, even when nothing was written.
    textoDigitadoValidado_ = f->AsString();
}

void TCvCustomDbLookupComboBox1::MostraAssociado(const QString& Valor) {
    const QString t = ExibeMensagemSeVazio && Vazio(GetAsTextSemLiterais()) ? MensagemSeVazio : Valor;
    if (!editAssociado_) {
        if (!MostraNomeInterno()) return;
        // Posiciona creates the label on first use and shows it. isHidden is asked instead of
        // isVisible because a label on a form not yet shown is not visible either, though it needs
        // no new layout.
        if (!nomeInterno_ || nomeInterno_->isHidden()) Posiciona();
        nomeInterno_->setText(t);
        nomeInterno_->setToolTip(t);
        return;
    }
    editAssociado_->setText(t);
    editAssociado_->setToolTip(t);
}

// The combo shows the description itself only when no edit is associated and the description is
// another field than the one already in the inner edit.
bool TCvCustomDbLookupComboBox1::MostraNomeInterno() const {
    return !editAssociado_ && !Vazio(KeyFieldAssociado) &&
           KeyFieldAssociado.compare(KeyFieldDisplay(), Qt::CaseInsensitive) != 0;
}

QString TCvCustomDbLookupComboBox1::NomeExibido() const {
    if (editAssociado_) return editAssociado_->text();
    return nomeInterno_ && !nomeInterno_->isHidden() ? nomeInterno_->text() : QString();
}

void TCvCustomDbLookupComboBox1::Posiciona() {
    if (!MostraNomeInterno()) {
        if (nomeInterno_) nomeInterno_->hide();
        TCvCustomDbLookupComboBox::Posiciona();
        return;
    }
    if (!nomeInterno_) {
        nomeInterno_ = new QLabel(this);
        nomeInterno_->setObjectName(u"LblNomeLookup"_s);
        nomeInterno_->setTextFormat(Qt::PlainText);
        nomeInterno_->setFocusPolicy(Qt::NoFocus);
    }
    // the code and its buttons take the left part, the name the rest
    const QRect r = contentsRect();
    const int h = r.height();
    const int botoes = (botaoAdicional_ ? 2 : 1) * h;
    // The code part takes two fifths of the width within limits that grow with the buttons. With
    // 300 by 22 and two buttons, 120 lies between 104 and 154 and stands, so the name starts 124
    // from the left and is 176 wide. At a width of 80 the code takes it all and the name gets 0.
    const int codigo = std::min(r.width(), std::clamp(r.width() * 2 / 5, 60 + botoes, 110 + botoes));
    PosicionaPartesCombo(edit_, btnConsulta_, botaoAdicional_ ? btnAdicional_ : nullptr, codigo, h);
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(btnConsulta_),
                       static_cast<QWidget*>(btnAdicional_)})
        w->move(w->pos() + r.topLeft());
    nomeInterno_->setGeometry(r.left() + codigo + 4, r.top(), std::max(0, r.width() - codigo - 4), h);
    nomeInterno_->show();
}

// Brings the edit, the bound field and the description in line with the record in cds_, or with
// the lack of one. It does nothing without a source of data. The text is shown before the key is
// written because GravaChave looks at the edit to decide whether a stored key may be cleared.
void TCvCustomDbLookupComboBox1::ExibeRegistro() {
    if (exibindo_ || (!remoteServer_ && !provider_ && !cdsExplicito_)) return;
    TField* ligado = Field();
    if (ligado && ligado->DataSet()->ControlsDisabled() && !forcaAtualizacao_ && !atribuindoChave_) return;
    // Writing the field raises a data change that arrives at MudouRegistro, which sees this flag
    // and leaves.
    Bandeira exibe(exibindo_);
    auto campo = [this](const QString& nome) {
        TField* f = cds_->FindField(nome);
        if (!f) throw Exception(objectName() + u": Field não existe: "_s + nome);
        return f;
    };
    if (cds_->Active()) {
        const bool temRegistro = Encontrou();
        const QString kfd = KeyFieldDisplay();
        if (!Vazio(kfd)) {
            TField* f = campo(kfd);
            const QString valor = temRegistro ? f->AsString() : QString();
            // When key and display field are the same, a stored key without a record is shown as
            // it is: a field holding 99 shows "99", with the not-found text as its description. A
            // typed text without a match is blanked if the relation is required and otherwise
            // stays.
            if (!validandoDigitado_ && keyField_.compare(kfd, Qt::CaseInsensitive) == 0 && valor.isEmpty())
                MostraTexto(ligado ? ligado->AsString() : QString());
            else if (RelacionamentoObrigatorio || !validandoDigitado_)
                MostraTexto(valor);
        }
        if (!Vazio(keyField_) && ligado && ligado->DataSet()->Active()) {
            TField* k = campo(keyField_);
            if (RelacionamentoObrigatorio)
                GravaChave(temRegistro ? k->Value() : QVariant());
            else
                GravaChave(Vazio(edit_->text()) ? QVariant() : QVariant(Trim(edit_->text())));
        }
        if (!Vazio(KeyFieldAssociado) && cds_->FindField(KeyFieldAssociado)) {
            const QString desc = temRegistro ? cds_->FieldByName(KeyFieldAssociado)->AsString() : QString();
            if ((!validandoDigitado_ || !RelacionamentoObrigatorio) && GetDataSource() &&
                keyField_.compare(kfd, Qt::CaseInsensitive) == 0 && ligado && !ligado->IsNull() &&
                desc.isEmpty())
                MostraAssociado(u"Expressão não localizada."_s);
            else
                MostraAssociado(desc);
        }
    } else {
        MostraAssociado(QString());
        if (RelacionamentoObrigatorio) GravaChave(QVariant());
    }
    if (OnAfterDisplayEdits) OnAfterDisplayEdits(this);
}

// Follows the bound dataset: a new record, or its opening and closing, looks the key up again.
// Changes caused by the combo's own display are ignored.
void TCvCustomDbLookupComboBox1::MudouRegistro() {
    if (exibindo_ || !Field()) return;
    modo_ = 0;
    chaveGuardada_ = false;
    if (AtivaSelect(4)) {
        const TField* f = Field();
        // The field holds a key other than 0 that the query did not find. The mark keeps
        // GravaChave from clearing it merely because the edit is blank.
        chaveGuardada_ = f && !f->IsNull() && f->AsString() != QLatin1String("0") && !Encontrou();
        ExibeRegistro();
    }
}

// --- operations ----------------------------------------------------------------------------------

void TCvCustomDbLookupComboBox1::AtualizaLookup() {
    // A combo without a bound field has no stored key to reload, so its text is validated again
    // instead.
    if (!Vazio(edit_->text()) && Vazio(GetDataField())) {
        ValidaTextoDigitado();
        return;
    }
    textoExibido_.clear();
    textoDigitadoValidado_.clear();
    chaveGuardada_ = false;
    modo_ = 0;
    Bandeira forca(forcaAtualizacao_);
    if (AtivaSelect(4)) ExibeRegistro();
}

// Looks up a key supplied by code or by a button's handler as if it were the field's own. It works
// while the dataset's controls are disabled, but the key reaches the field only through
// GravaChave, hence only in edit or insert state.
void TCvCustomDbLookupComboBox1::AtribuiChave(const QVariant& Valor) {
    Bandeira atribui(atribuindoChave_);
    chaveGuardada_ = false;
    chave_ = Valor;
    modo_ = 0;
    // A different key must not be taken for the one already shown; for the same key the remembered
    // texts stay and PrecisaSelect may spare the query.
    if (textoDigitadoValidado_ != Valor.toString()) {
        textoExibido_.clear();
        textoDigitadoValidado_.clear();
    }
    if (AtivaSelect(4)) ExibeRegistro();
}

void TCvCustomDbLookupComboBox1::AtribuiTexto(const QString& Texto) {
    textoDigitadoValidado_.clear();
    chaveGuardada_ = false;
    SetText(Texto);
    // SetText has already validated once. This second pass runs with the refresh forced, so it
    // also takes effect while the controls of the bound dataset are disabled.
    Bandeira forca(forcaAtualizacao_);
    if (AtivaSelect(4)) ValidaTextoDigitado();
}

void TCvCustomDbLookupComboBox1::ReabreTabelaEofBof() {
    if (AbreTabelaEofBof == atNone) return;
    // Lets the next select choose the lowest or highest record again, as the first one did.
    posicionado_ = false;
    AtualizaLookup();
}

void TCvCustomDbLookupComboBox1::SetText(const QString& Valor) {
    TCvCustomDbLookupComboBox::SetText(Valor);
    ValidaTextoDigitado();
}

// Looks up what stands in the edit and displays the outcome. validandoDigitado_ tells
// ExibeRegistro that the text comes from the user, so with an optional relation it is not
// overwritten when nothing matches.
void TCvCustomDbLookupComboBox1::ValidaTextoDigitado() {
    Bandeira valida(validandoDigitado_);
    modo_ = 0;
    if (edit_->text() != textoExibido_) {
        // Forgetting the validated value makes PrecisaSelect ask again even when the text was
        // erased, a case its own comparison of texts leaves out.
        textoDigitadoValidado_.clear();
        validado_ = false;
    }
    AtivaSelect(5);
    if (ConfirmaNaoRelacionamento && !RelacionamentoObrigatorio && Trim(edit_->text()) != textoExibido_ &&
        !Encontrou() && !Vazio(edit_->text())) {
        // Any answer but 6 leaves before ExibeRegistro, so the rejected text is not written to the
        // field.
        if (MensagemComponente(u"Valor não cadastrado, aceita valor digitado ?"_s, 3, 1) != 6) {
            if (CanFocus()) edit_->setFocus();
            return;
        }
        // An accepted text counts as shown, so the question does not come back for it at the next
        // validation.
        textoExibido_ = Trim(edit_->text());
    }
    ExibeRegistro();
}

// Tells whether the value may be accepted. A disabled or empty edit passes, and with an optional
// relation so does a text without a record. Only a required relation with no match fails, after a
// message.
bool TCvCustomDbLookupComboBox1::ValidaValor() {
    if (!edit_->isEnabled() || Vazio(GetAsTextSemLiterais())) return true;
    // a record found stands while the edit shows its text; otherwise the text is looked up afresh
    if (validado_ && Trim(edit_->text()) == textoExibido_) return true;
    validado_ = false;
    if (RelacionamentoObrigatorio) {
        textoExibido_.clear();
        textoDigitadoValidado_.clear();
    }
    Bandeira valida(validandoDigitado_);
    AtivaSelect(5);
    if (Encontrou()) {
        validado_ = true;
        ExibeRegistro();
        return true;
    }
    if (RelacionamentoObrigatorio) {
        MensagemComponente(u"Valor inválido para o campo."_s, 1, 2);
        return false;
    }
    return true;
}

void TCvCustomDbLookupComboBox1::SelecionaTexto() {
    edit_->selectAll();
}

// --- keys and buttons ----------------------------------------------------------------------------

bool TCvCustomDbLookupComboBox1::KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) {
    if (edit_->text() != textoExibido_) validado_ = false;
    // Ctrl or Alt with Down or Enter goes on to the buttons; any other key may change the text, so
    // the next lookup must not be skipped as a repeat.
    if (!SoCtrlOuAlt(Shift) || (Key != Qt::Key_Down && Key != Qt::Key_Return && Key != Qt::Key_Enter))
        modo_ = 0;
    // Delete and Shift+Insert change the text without typing a character, so the dataset is asked
    // to enter edit state here.
    if ((Key == Qt::Key_Delete || (Key == Qt::Key_Insert && Shift == Qt::ShiftModifier)) && GetDataSource())
        ligacao_->Edita();
    return TCvCustomDbLookupComboBox::KeyDownEditAntes(Key, Shift);
}

bool TCvCustomDbLookupComboBox1::KeyPressEdit(QKeyEvent* e) {
    // where the open list did not take the keyboard, its keys still belong to it
    if (popup_ && popup_->isVisible() && grade_) return TeclaGrade(e);
    modo_ = 0;
    if (e->key() == Qt::Key_Escape) {
        // with the list closed Esc gives back the stored value and then goes on to the form, which
        // does with it what it does everywhere else (cancels the edit, closes itself)
        ligacao_->DataLink->Reset();
        edit_->selectAll();
        e->ignore();
        return true;
    }
    return TCvCustomDbLookupComboBox::KeyPressEdit(e);
}

bool TCvCustomDbLookupComboBox1::PodeModificarEdit() {
    modo_ = 0;
    if (ReadOnly()) return false;
    // Without a bound field the text is free; with one, typing depends on whether the dataset
    // could be put into edit.
    if (!GetDataSource() || Vazio(GetDataField())) return true;
    return ligacao_->Edita();
}

void TCvCustomDbLookupComboBox1::SaiEdit() {
    if (Destruindo()) return;
    if (popup_ && popup_->isVisible()) return; // the drop-down took the focus
    // An exception must not escape from a focus event into Qt's event loop, so a failed lookup
    // becomes a message.
    if (edit_->isEnabled()) Protegido([this] { ValidaTextoDigitado(); });
    modo_ = 0;
    TCvCustomDbLookupComboBox::SaiEdit();
}

void TCvCustomDbLookupComboBox1::resizeEvent(QResizeEvent* e) {
    TCvCustomDbLookupComboBox::resizeEvent(e);
    if (primeiroResize_) {
        primeiroResize_ = false;
        // The first resize comes when the combo is laid out and serves to load the bound record if
        // the edit is still blank.
        if (Vazio(GetAsTextSemLiterais()) && Field()) MudouRegistro();
    }
}

void TCvCustomDbLookupComboBox1::ExecutaBotao(const tBtnAdicionalEvent& Evento) {
    int iPkRetorno = 0;
    if (Evento) Evento(this, iPkRetorno);
    // A key of 0 means that the handler chose nothing. A returned key is ignored when the combo is
    // read-only or cannot take the focus, although the handler itself has run.
    if (iPkRetorno != 0 && CanFocus() && !ReadOnly()) AtribuiChave(iPkRetorno);
    modo_ = 0;
}

void TCvCustomDbLookupComboBox1::ClickBtnAdicional() {
    if (CanFocus()) edit_->setFocus();
    Protegido([this] { ExecutaBotao(OnClickBtnAdicional); });
}

void TCvCustomDbLookupComboBox1::ClickBtnConsulta() {
    // An assigned handler replaces the drop-down list altogether; DropDown does its own read-only
    // check.
    if (OnClickBtnConsulta) {
        if (CanFocus()) edit_->setFocus();
        Protegido([this] { ExecutaBotao(OnClickBtnConsulta); });
        return;
    }
    Protegido([this] { DropDown(); });
}

// --- drop-down -----------------------------------------------------------------------------------

QStringList TCvCustomDbLookupComboBox1::Colunas() const {
    QStringList r;
    const QStringList campos = Lista(ListField), titulos = Lista(ListFieldDisplay),
                      larguras = Lista(ListFieldLength);
    for (int i = 0; i < campos.size(); ++i) {
        const QString c = ItemLista(campos, i);
        // The columns end at the first position where field, title and width are all empty:
        // "C.CODE;C.NAME;" gives CODE and NAME, and the empty entry after the last separator stops
        // the loop.
        if (c.isEmpty() && ItemLista(titulos, i).isEmpty() && ItemLista(larguras, i).isEmpty()) break;
        if (!c.isEmpty()) r << SemTabela(c);
    }
    return r;
}

void TCvCustomDbLookupComboBox1::CriaLista() {
    popup_ = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popup_->installEventFilter(this);
    auto* l = new QVBoxLayout(popup_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // The filter panel is decided here once, when the list is first built. Code that uses
    // editFiltro_ therefore has to check it for null.
    if (minimoParaSelect_ > 0) {
        painelFiltro_ = new QFrame(popup_);
        static_cast<QFrame*>(painelFiltro_)->setFrameShape(QFrame::Box);
        painelFiltro_->setFixedHeight(25);
        auto* h = new QHBoxLayout(painelFiltro_);
        h->setContentsMargins(2, 0, 2, 0);
        labelFiltro_ = new QLabel(u"Filtro"_s, painelFiltro_);
        labelFiltro_->setFixedWidth(30);
        QPalette p = labelFiltro_->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        labelFiltro_->setPalette(p);
        editFiltro_ = new QLineEdit(painelFiltro_);
        editFiltro_->setObjectName(u"EditFiltro"_s);
        editFiltro_->setToolTip(u"Informe o Filtro para que seja exibida a Lista."_s);
        editFiltro_->installEventFilter(this);
        btnFiltro_ = new QPushButton(painelFiltro_);
        btnFiltro_->setFixedWidth(20);
        btnFiltro_->setFocusPolicy(Qt::NoFocus);
        connect(btnFiltro_, &QPushButton::clicked, this, [this] { AplicaFiltro(); });
        h->addWidget(labelFiltro_);
        h->addWidget(editFiltro_);
        h->addWidget(btnFiltro_);
        l->addWidget(painelFiltro_);
    }
    grade_ = new TCvDbGrid(popup_);
    grade_->ColorZebrado = TColor(0xF0F0F0);
    grade_->SetDataSource(fonte_.get());
    grade_->SetColunas(Colunas());
    // The grid's keys go to TeclaGrade through eventFilter, so its built-in keyboard handling
    // never sees them.
    grade_->installEventFilter(this);
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { FechaLista(true); });
    connect(grade_, &QAbstractItemView::clicked, this, [this] {
        pesquisa_.clear();
        labelPesquisa_->hide();
    });
    l->addWidget(grade_);
    labelPesquisa_ = CriaRotuloPesquisa(grade_->viewport());
}

// Loads the list, builds the popup on first use and shows it below or above the combo. The data
// comes first because titles, formats and measured widths depend on the fields of cds_. Without
// columns or a source of rows, or when read-only, nothing opens.
void TCvCustomDbLookupComboBox1::DropDown() {
    if (Vazio(ListField) || (Vazio(ListNomeTabelas) && Vazio(sql_) && !cdsExplicito_) || ReadOnly()) return;
    NotaFormInteiro(this);
    if (CanFocus()) edit_->setFocus();
    modo_ = 0;
    if (!cdsExplicito_) LeMinimoSelect();
    // With a minimum the list opens empty and waits for the filter; otherwise all the rows are
    // loaded.
    AtivaSelect(minimoParaSelect_ > 0 ? 1 : 2);
    if (!popup_) CriaLista();
    // titles, widths and display formats of the columns
    const QStringList campos = Colunas(), titulos = Lista(ListFieldDisplay),
                      larguras = Lista(ListFieldLength), formatos = Lista(ListFieldPicture);
    grade_->SetColunas(campos);
    for (int i = 0; i < campos.size(); ++i) {
        if (TField* f = cds_->FindField(campos[i])) {
            // A title given in ListFieldDisplay wins. The general caption is used only while the
            // label is still the bare field name, so a label set elsewhere is kept.
            if (!ItemLista(titulos, i).isEmpty())
                f->SetDisplayLabel(ItemLista(titulos, i));
            else if (f->DisplayLabel().compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                f->SetDisplayLabel(LegendaColunaLookup(campos[i]));
            if (!ItemLista(formatos, i).isEmpty() &&
                (IsNumericType(f->DataType()) || IsDateType(f->DataType())))
                f->SetDisplayFormat(ItemLista(formatos, i));
        }
        const int largura = ItemLista(larguras, i).toInt();
        // a column given no width is as wide as what it shows, so no name is cut in the list
        if (largura > 0)
            grade_->setColumnWidth(i, largura);
        else
            grade_->resizeColumnToContents(i);
    }
    if (primeiroDrop_) {
        primeiroDrop_ = false;
        const QString ordem = Vazio(CampoOrdenacao) ? KeyFieldAssociado : CampoOrdenacao;
        // The initial order is set at the first opening only, so one the user picks later stays.
        // indexOf gives -1 for a field that is not among the columns, and then no order is set.
        const int coluna =
            cdsExplicito_ && minimoParaSelect_ == 0 ? 0 : int(campos.indexOf(SemTabela(ordem)));
        if (coluna >= 0) grade_->OrdenaColuna(coluna);
    }
    pesquisa_.clear();
    labelPesquisa_->hide();
    if (minimoParaSelect_ == 0 && cds_->Active()) {
        // Done after the sorting, so the list opens on the record of the current text, or on the
        // first row if there is none.
        if (Vazio(edit_->text()) || !cds_->Locate(KeyFieldDisplay(), Trim(edit_->text()))) cds_->First();
    }
    if (OnDropDown) OnDropDown(this);
    QString status = u"Ctrl-O: Muda Ordem"_s;
    if (minimoParaSelect_ > 0)
        status += u"  -  Informe no mínimo "_s + QString::number(minimoParaSelect_) +
                  u" caracteres para a pesquisa"_s;
    if (QWidget* form = PegaFormOwner(this, false))
        if (auto* barra = BuscaComponente<TCvStatusBar>(form)) mensagemStatusSalva_ = barra->Mensagem();
    MostraMensagemStatus(status, this);
    PosicionaLista();
    popup_->show();
    if (editFiltro_) {
        editFiltro_->clear();
        editFiltro_->setFocus();
    } else {
        grade_->setFocus();
    }
}

void TCvCustomDbLookupComboBox1::PosicionaLista() {
    int largura = grade_->verticalScrollBar()->sizeHint().width() + 1;
    const QStringList larguras = Lista(ListFieldLength);
    for (int i = 0; i < Colunas().size(); ++i) {
        const int dada = ItemLista(larguras, i).toInt();
        // A given width of 100 counts as 102, the 2 being room for the column's border; a column
        // without one counts with the width DropDown has just measured.
        largura += (dada > 0 ? dada : grade_->columnWidth(i)) + 2;
    }
    largura = std::max(largura, width());
    // rows of the list counting the title row and, with a filter, two rows for the filter panel
    int linhas = DropDownRows;
    if (!primeiroDrop_ && modo_ != 1 && cds_->Active())
        linhas = std::min(linhas, std::min(10, cds_->RecordCount() + 1 + (painelFiltro_ ? 2 : 0)));
    // measured in this grid's own rows, never fewer than three rows of data
    const int dados = std::max(linhas - 1 - (painelFiltro_ ? 2 : 0), 3);
    int altura = grade_->horizontalHeader()->sizeHint().height() +
                 dados * grade_->verticalHeader()->defaultSectionSize() + 2 * grade_->frameWidth() +
                 (painelFiltro_ ? painelFiltro_->height() : 0);
    int colunas = 0;
    for (int i = 0; i < grade_->model()->columnCount(); ++i)
        if (!grade_->isColumnHidden(i)) colunas += grade_->columnWidth(i);
    if (colunas > largura - grade_->verticalScrollBar()->sizeHint().width())
        altura += grade_->horizontalScrollBar()->sizeHint().height();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // The height is limited to half the screen before the place is chosen. A list that would
        // pass the lower edge goes above the combo, and one that would pass the right edge moves
        // left.
        altura = std::min(altura, area.height() / 2);
        if (pos.x() + largura > area.right()) pos.rx() = std::max(area.left(), area.right() - largura);
        if (pos.y() + altura > area.bottom()) pos.ry() = mapToGlobal(QPoint(0, 0)).y() - altura;
    }
    popup_->setGeometry(pos.x(), pos.y(), largura, altura);
}

void TCvCustomDbLookupComboBox1::AplicaFiltro() {
    if (!editFiltro_) return;
    if (editFiltro_->text().size() < minimoParaSelect_) {
        MensagemComponente(u"Deve ser informado no mínimo "_s +
                               QString::number(minimoParaSelect_) +
                               u" caracteres para que a Lista possa ser exibida"_s,
                           2, 2);
        editFiltro_->setFocus();
        return;
    }
    modo_ = 0;
    // After an error Protegido has already shown its message, so the one for an empty result is
    // skipped.
    if (!Protegido([this] { AtivaSelect(3); })) return;
    if (!cds_->Active() || cds_->IsEmpty())
        MensagemComponente(u"Nenhuma ocorrência encontrada."_s, 2, 2);
    else
        grade_->setFocus();
}

// Ends the drop-down with the current row as the choice or with a cancel. Confirming an empty list
// is neither: the list closes and the value stays as it was.
void TCvCustomDbLookupComboBox1::FechaLista(bool Confirma) {
    if (!popup_ || !popup_->isVisible()) return;
    // the row under the grid's cursor is the choice
    if (Confirma) temRegistro_ = cds_->Active() && !cds_->IsEmpty() && cds_->CurrentIndex() >= 0;
    if (Confirma && Encontrou()) {
        TField* f = Field();
        // The dataset has to be in edit before ExibeRegistro, since GravaChave writes only in edit
        // or insert state.
        if (f && !ligacao_->Editando()) ligacao_->Edita();
        ExibeRegistro();
        validado_ = true;
    } else if (!Confirma) {
        modo_ = 0;
        AtivaSelect(1);
    }
    {
        // The flag tells eventFilter that this Hide is the combo's own, so the cancel there does
        // not wipe the record just chosen.
        Bandeira fecha(fechando_);
        popup_->hide();
    }
    if (CanFocus()) edit_->setFocus();
    if (OnCloseUp) OnCloseUp(this);
    MostraMensagemStatus(mensagemStatusSalva_, this);
}

void TCvCustomDbLookupComboBox1::Pesquisa(const QString& Texto) {
    const int coluna = grade_->SortColumn() >= 0 ? grade_->SortColumn() : 0;
    TField* campo = grade_->CampoDaColuna(coluna);
    if (!campo || !cds_->Active()) return;
    if (IsIntegerType(campo->DataType()) && !SoDigitos(Texto)) return;
    const int n = cds_->RecordCount();
    for (int i = 0; i < n; ++i) {
        // Reads the rows as they are displayed without moving the cursor. Row i starts at 0 and
        // the record number at 1, hence the i + 1 below.
        if (cds_->DisplayTextAt(i, campo->Index()).startsWith(Texto, Qt::CaseInsensitive)) {
            cds_->SetRecNo(i + 1);
            // Set only on a match, so a search that finds nothing leaves the cursor and the
            // remembered text alone here.
            pesquisa_ = Texto;
            return;
        }
    }
}

// Handles the keyboard of the open list, whether the key arrives from the grid or from the inner
// edit. It reports each key as handled, including those it has no use for.
bool TCvCustomDbLookupComboBox1::TeclaGrade(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape) {
        FechaLista(false);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FechaLista(true);
        return true;
    }
    if (key == Qt::Key_O && m == Qt::ControlModifier) {
        grade_->ProximaOrdem();
        pesquisa_.clear();
        labelPesquisa_->hide();
        return true;
    }
    if (key == Qt::Key_F5) {
        const int ultimo = modo_;
        modo_ = 0;
        // Runs the last request again; modo_ had to be cleared first, or it would be skipped as a
        // repeat. With no earlier request all the rows are loaded.
        Protegido([this, ultimo] { AtivaSelect(ultimo == 0 ? 2 : ultimo); });
        return true;
    }
    // Qt numbers Home, End, the arrows, Page Up and Page Down in sequence, so this range covers
    // them all.
    if (key >= Qt::Key_Home && key <= Qt::Key_PageDown) {
        pesquisa_.clear();
        labelPesquisa_->hide();
        const int n = cds_->Active() ? cds_->RecordCount() : 0;
        if (n == 0) return true;
        // Record numbers start at 1, so a cursor on no record counts as the first row. A page is
        // one row less than DropDownRows, which includes the title row.
        cds_->SetRecNo(LinhaDaTecla(key, std::max(cds_->RecNo(), 1), 1, n, DropDownRows - 1));
        return true;
    }
    const QString t = e->text();
    if (minimoParaSelect_ > 0 && editFiltro_) {
        // with a minimum the typing goes to the filter
        if (key == Qt::Key_Backspace) {
            QString f = editFiltro_->text();
            f.chop(1);
            editFiltro_->setText(f);
        } else if (CaracterPesquisavel(t)) {
            editFiltro_->setText(editFiltro_->text() + t);
            // The focus moves to the filter, so the characters that follow are typed there
            // directly.
            editFiltro_->setFocus();
        }
        return true;
    }
    TeclaPesquisaDigitada(pesquisa_, key, t, [this](const QString& x) { Pesquisa(x); });
    MostraTextoPesquisado(labelPesquisa_, pesquisa_,
                          [this] { return grade_->rowViewportPosition(std::max(cds_->RecNo() - 1, 0)); });
    return true;
}

bool TCvCustomDbLookupComboBox1::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == popup_ && Evento->type() == QEvent::Hide && !fechando_) {
        // the list closed by a click elsewhere: a cancel; closed by the form's destruction: nothing
        if (Destruindo()) return false;
        Bandeira fecha(fechando_);
        modo_ = 0;
        AtivaSelect(1);
        if (OnCloseUp) OnCloseUp(this);
        MostraMensagemStatus(mensagemStatusSalva_, this);
        return false;
    }
    if (Objeto == grade_ && Evento->type() == QEvent::KeyPress)
        return TeclaGrade(static_cast<QKeyEvent*>(Evento));
    if (Objeto == editFiltro_ && Evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(Evento);
        if (e->key() == Qt::Key_Escape) {
            FechaLista(false);
            return true;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            AplicaFiltro();
            return true;
        }
        // Ctrl+O is swallowed here, so the order does not change while the filter has the focus.
        if (e->key() == Qt::Key_O && (e->modifiers() & Qt::ControlModifier)) return true;
        return false;
    }
    return TCvCustomDbLookupComboBox::eventFilter(Objeto, Evento);
}

// Turns an error into a message for work started by Qt events, which have no caller to catch it.
// Only Exception is caught; other types pass through. The result tells whether the work ran to its
// end.
bool TCvCustomDbLookupComboBox1::Protegido(const std::function<void()>& Trabalho) {
    try {
        Trabalho();
        return true;
    } catch (const Exception& e) {
        MensagemComponente(e.Message(), 1, 2);
        return false;
    }
}

bool TCvCustomDbLookupComboBox1::ValidaValorProtegido() {
    bool valido = false;
    // A lookup that fails with an error counts as invalid, just like a text without a record.
    if (!Protegido([&] { valido = ValidaValor(); })) return false;
    return valido;
}
