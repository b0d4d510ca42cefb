#include "reports/LibControlesLayout.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
