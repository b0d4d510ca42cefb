#include "reports/LibControlesLayout.h"

#include "client/LibFormModal.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesImagens.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// "Texto|*.ext" of the system's dialogs into Qt's "Texto (*.ext)".
QString FiltroQt(const QString& Filtro) {
    const QStringList p = Filtro.split(u'|');
    return p.size() >= 2 ? p[0] + u" ("_s + p[1] + u")"_s : Filtro;
}

TCvRemoteServer* ConexaoFramework() {
    return Ambiente ? Ambiente->RemoteServer : nullptr;
}

TListaDetalhe CriaListaDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo, TDataSource* Fonte,
                               const std::vector<TColunaDbGrid>& Colunas) {
    TListaDetalhe l;
    l.Grupo = new TCvGroupBoxDetalhe(Pai);
    l.Grupo->setObjectName(u"GB"_s + Nome);
    l.Grupo->setTitle(Titulo);
    auto* v = new QVBoxLayout(l.Grupo);
    l.ToolBar = new TCvToolBarDetalhe(l.Grupo);
    l.ToolBar->setObjectName(u"ToolBar"_s + Nome);
    CriaBotoesToolBarDetalhe(l.ToolBar);
    v->addWidget(l.ToolBar);
    auto* h = new QHBoxLayout;
    l.Grid = new TCvDbGrid(l.Grupo);
    l.Grid->setObjectName(u"Grid"_s + Nome);
    l.Grid->SetDataSource(Fonte);
    l.Grid->SetColunas(Colunas);
    h->addWidget(l.Grid, 1);
    l.Campos = new QFormLayout;
    h->addLayout(l.Campos, 1);
    v->addLayout(h);
    l.ToolBar->Grid = l.Grid;
    return l;
}

TCvDbRadioGroup* RadioGroup(QWidget* Pai, const QString& Nome, TDataSource* Fonte, const QString& Campo,
                            const QStringList& Itens, const QStringList& Valores) {
    auto* r = new TCvDbRadioGroup(Pai);
    r->setObjectName(Nome);
    r->SetItems(Itens);
    r->SetValues(Valores);
    r->SetColumns(int(Itens.size()));
    r->SetDataSource(Fonte);
    r->SetDataField(Campo);
    return r;
}

TCvDbLookupComboBox* Lookup(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Lista,
                            const QString& Titulos, TDataSource* Fonte, const QString& Campo) {
    auto* c = new TCvDbLookupComboBox(Pai);
    c->setObjectName(Nome);
    c->setMinimumWidth(110);
    if (!Sql.isEmpty()) {
        c->SetRemoteServer(ConexaoFramework());
        c->SetProviderName(NomeProviderGenerico);
        c->SetSQL(Sql);
    }
    c->SetKeyField(u"PK"_s);
    c->SetKeyFieldDisplay(u"CODIGO"_s);
    c->ListField = Lista;
    c->ListFieldDisplay = Titulos;
    c->SetDataSource(Fonte);
    c->SetDataField(Campo);
    return c;
}

void DefineCodigoImportado(TClientDataSet& Mestre, const QString& Tabela) {
    TField* codigo = Mestre.FindField(u"CODIGO"_s);
    if (!codigo) return;
    // Tabela is one of the designers' own table names, never typed text.
    if (codigo->AsInteger() != 0) {
        auto usado =
            CriaConsultaGenerica(u"select count(*) as N from "_s + Tabela + u" where CODIGO = :CODIGO"_s,
                                 {{u"CODIGO"_s, codigo->AsInteger()}});
        usado->Open();
        if (usado->FieldByName(u"N"_s)->AsInteger() == 0) return;
    }
    auto proximo = CriaConsultaGenerica(u"select coalesce(max(CODIGO), 0) + 1 as PROXIMO from "_s + Tabela);
    proximo->Open();
    const bool editando = Mestre.State() == dsEdit || Mestre.State() == dsInsert;
    if (!editando) Mestre.Edit();
    codigo->SetAsInteger(proximo->FieldByName(u"PROXIMO"_s)->AsInteger());
    if (!editando) Mestre.Post();
}

std::function<bool(QFont&, QColor&)> DialogoFonteLayout;
std::function<bool(QColor&)> DialogoCorLayout;

namespace {

bool Editando(const TClientDataSet& ds) {
    return ds.Active() && (ds.State() == dsEdit || ds.State() == dsInsert);
}

} // namespace

QColor CorDoNome(const QString& Nome) {
    const TColor c = CorParaRGB(StrToCor(Nome));
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString NomeDaCor(const QColor& c) {
    return CorToStr(TColor(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16));
}

bool EscolheFonteRegistro(TClientDataSet& ds, const QString& Sufixo, QWidget* Pai) {
    if (!Editando(ds)) return false;
    const auto texto = [&](const QString& n) { return ds.FieldByName(n + Sufixo)->AsString().trimmed(); };
    QFont fonte;
    if (!texto(u"NOMEFONTE"_s).isEmpty()) fonte.setFamily(texto(u"NOMEFONTE"_s));
    if (const int t = ds.FieldByName(u"TAMANHOFONTE"_s + Sufixo)->AsInteger(); t > 0) fonte.setPointSize(t);
    fonte.setBold(texto(u"FONTENEGRITO"_s) == u"S"_s);
    fonte.setItalic(texto(u"FONTEITALICO"_s) == u"S"_s);
    fonte.setUnderline(texto(u"FONTESUBLINHADO"_s) == u"S"_s);
    QColor cor = CorDoNome(texto(u"CORFONTE"_s));
    bool ok = false;
    if (DialogoFonteLayout) {
        ok = DialogoFonteLayout(fonte, cor);
    } else {
        // a modal form a test (or a batch run) can answer
        QFontDialog dialogo(fonte, Pai);
        dialogo.setObjectName(u"DialogoFonte"_s);
        ok = ExecutaModal(dialogo) == QDialog::Accepted;
        if (ok) fonte = dialogo.currentFont();
    }
    if (!ok) return false;
    ds.FieldByName(u"NOMEFONTE"_s + Sufixo)->SetAsString(fonte.family());
    ds.FieldByName(u"CORFONTE"_s + Sufixo)->SetAsString(NomeDaCor(cor));
    ds.FieldByName(u"TAMANHOFONTE"_s + Sufixo)->SetAsInteger(fonte.pointSize());
    ds.FieldByName(u"FONTENEGRITO"_s + Sufixo)->SetAsString(fonte.bold() ? u"S"_s : u"N"_s);
    ds.FieldByName(u"FONTEITALICO"_s + Sufixo)->SetAsString(fonte.italic() ? u"S"_s : u"N"_s);
    ds.FieldByName(u"FONTESUBLINHADO"_s + Sufixo)->SetAsString(fonte.underline() ? u"S"_s : u"N"_s);
    return true;
}

bool EscolheCorRegistro(TClientDataSet& ds, const QString& Campo, QWidget* Pai) {
    if (!Editando(ds)) return false;
    QColor cor = CorDoNome(ds.FieldByName(Campo)->AsString());
    if (DialogoCorLayout) {
        if (!DialogoCorLayout(cor)) return false;
    } else {
        QColorDialog dialogo(cor, Pai);
        dialogo.setObjectName(u"DialogoCor"_s);
        if (ExecutaModal(dialogo) != QDialog::Accepted) return false;
        cor = dialogo.currentColor();
        if (!cor.isValid()) return false;
    }
    ds.FieldByName(Campo)->SetAsString(NomeDaCor(cor));
    return true;
}

void PintaPainelCor(QLabel* Painel, const QString& Nome) {
    Painel->setAutoFillBackground(true);
    QPalette p = Painel->palette();
    p.setColor(QPalette::Window, Nome.trimmed().isEmpty() ? QColor(Qt::transparent) : CorDoNome(Nome));
    Painel->setPalette(p);
}

void MostraImagemObjeto(QLabel* Preview, TClientDataSet& Objetos) {
    QPixmap imagem;
    const TField* chave = Objetos.Active() ? Objetos.FindField(u"FK_IMAGENS") : nullptr;
    const int pk = chave && !chave->IsNull() && !Objetos.IsEmpty() ? chave->AsInteger() : 0;
    if (pk != 0) {
        // the IMAGEM column came with the row's image as read: another image chosen since is read
        const bool lida = chave->OldValue() == chave->Value();
        const TField* f = lida ? Objetos.FindField(u"IMAGEM") : nullptr;
        if (f && !f->IsNull())
            imagem.loadFromData(f->AsBytes());
        else
            try {
                CarregarImagemBanco(pk, imagem);
            } catch (const std::exception&) {
                imagem = QPixmap();
            }
    }
    Preview->setPixmap(imagem);
    const QSize caixa = Preview->parentWidget() ? Preview->parentWidget()->size() - QSize(4, 4) : QSize();
    Preview->resize(imagem.size().expandedTo(caixa));
}

THabilitacaoObjeto HabilitacaoTipoObjeto(int Tipo) {
    THabilitacaoObjeto h;
    h.Altura = Tipo >= 1 && Tipo <= 8 && Tipo != 3;
    h.Largura = Tipo == 1 || Tipo == 2 || Tipo == 3 || Tipo == 6 || Tipo == 8;
    h.Imagem = Tipo == 1;
    h.Espessura = Tipo >= 2 && Tipo <= 8;
    h.Cor = Tipo >= 2 && Tipo <= 8;
    h.CorBorda = Tipo >= 5 && Tipo <= 8;
    return h;
}

void MostraExemploFonte(QLabel* Exemplo, QLabel* Painel, const TClientDataSet& Registro, const QString& Sufixo) {
    const bool registro = Registro.Active() && !Registro.IsEmpty();
    const auto texto = [&](const QString& n) {
        const TField* f = registro ? Registro.FindField(n + Sufixo) : nullptr;
        return f ? f->AsString().trimmed() : QString();
    };
    QFont f = Exemplo->font();
    if (!texto(u"NOMEFONTE"_s).isEmpty()) f.setFamily(texto(u"NOMEFONTE"_s));
    const TField* t = registro ? Registro.FindField(u"TAMANHOFONTE"_s + Sufixo) : nullptr;
    if (t && t->AsInteger() > 0) f.setPointSize(std::min(t->AsInteger(), 72));
    f.setBold(texto(u"FONTENEGRITO"_s) == u"S"_s);
    f.setItalic(texto(u"FONTEITALICO"_s) == u"S"_s);
    f.setUnderline(texto(u"FONTESUBLINHADO"_s) == u"S"_s);
    Exemplo->setFont(f);
    const QString cor = texto(u"CORFONTE"_s);
    QPalette p = Exemplo->palette();
    p.setColor(QPalette::WindowText, cor.isEmpty() ? QColor(Qt::black) : CorDoNome(cor));
    Exemplo->setPalette(p);
    if (Painel) PintaPainelCor(Painel, cor);
}
