#pragma once
// The chart of apportionment over the company scenario: MARIA on company 1 of group 10, helpers
// that write levels, areas, cost centres, classes and customers straight into the database, and the
// switches of the company's financial configuration.
#include "FixtureEmpresas.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/LibDMLumetra.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QStringList>

class RateioTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // keys of the test's own rows stay low; the forms' new keys come from the generators, from 500
        for (const char* g : {"G_NIVELAREAS", "G_AREAS", "G_CENTROCUSTO", "G_CLASSFINANCEIRA", "G_HISTORICO",
                              "G_RATEIOAREASEMPRESA", "G_RATEIOCENTROCUSTO", "G_PERCRATEIOAREASEMPRESA",
                              "G_PERCENTUALRATEIOCENTROCUSTO", "G_CONTACONTABILANALITICA", "G_ENTIDADES"})
            Executa(u"alter sequence %1 restart with 499"_s.arg(QLatin1String(g)));
    }
    // The company's configuration row with the switches given as "S" (the others "N").
    void Configura(int empresa, const QStringList& ligados, const QString& mascara = u"99.99.999"_s) {
        QStringList colunas = {u"UTILIZACLASSFINANCEIRA"_s, u"UTILIZARATEIOCENTROCUSTO"_s,
                               u"UTILIZARATEIOAREAS"_s, u"INTEGRACOMCONTABILIDADE"_s,
                               u"USACENTROCUSTOCONTABIL"_s};
        QStringList valores;
        for (const QString& c : colunas)
            valores << (ligados.contains(c, Qt::CaseInsensitive) ? u"'S'"_s : u"'N'"_s);
        Executa(u"delete from CONFIGURACAOFINANCEIRO where FK_EMPRESA = %1"_s.arg(empresa));
        Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, MASCARACLASSFINANCEIRA, %1) values "
                u"(%2, %2, "
                "'%3', %4)"_s.arg(colunas.join(u", "_s))
                    .arg(empresa)
                    .arg(mascara, valores.join(u", "_s)));
        if (DMLumetra && empresa == Ambiente->PkEmpresa) AtualizaConfigFinan();
    }
    // Owner columns of a row of the group 10 (company 0 / group 0 for company 3 alone).
    static QString Dono(int grupo, int empresa) {
        return grupo ? u"null, %1"_s.arg(grupo) : u"%1, null"_s.arg(empresa);
    }
    void Nivel(int pk, int codigo, const QString& descricao, int grupo = cenario::kGrupoNorte,
               int empresa = 0) {
        Executa(u"insert into NIVELAREAS (PK, FK_EMPRESAS, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (%1, "
                u"%2, %3, "
                "'%4')"_s.arg(pk)
                    .arg(Dono(grupo, empresa))
                    .arg(codigo)
                    .arg(descricao));
    }
    void Area(int pk, int codigo, const QString& descricao, int nivel, int pai, const char* ativo = "S",
              int grupo = cenario::kGrupoNorte, int empresa = 0) {
        Executa(u"insert into AREAS (PK, FK_EMPRESAS, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, FK_NIVELAREAS, "
                "FK_AREASEMPRESA, ATIVO) values (%1, %2, %3, '%4', %5, %6, '%7')"_s.arg(pk)
                    .arg(Dono(grupo, empresa))
                    .arg(codigo)
                    .arg(descricao)
                    .arg(nivel ? QString::number(nivel) : u"null"_s)
                    .arg(pai ? QString::number(pai) : u"null"_s)
                    .arg(QLatin1String(ativo)));
    }
    void CentroCusto(int pk, int codigo, const QString& descricao, int cliente = 0,
                     int grupo = cenario::kGrupoNorte, int empresa = 0) {
        Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, "
                u"ATIVO, "
                "FK_ENTIDADES) values (%1, %2, %3, '%4', 'S', %5)"_s.arg(pk)
                    .arg(Dono(grupo, empresa))
                    .arg(codigo)
                    .arg(descricao)
                    .arg(cliente ? QString::number(cliente) : u"null"_s));
    }
    void Classe(int pk, const QString& codigo, const QString& descricao, int grupo = cenario::kGrupoNorte,
                int empresa = 0) {
        Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, "
                u"DESCRICAO, "
                "ATIVO, RECEITADESPESA, CUSTOINDIRETOPRODUCAO) values (%1, %2, '%3', '%4', 'S', 'D', 'N')"_s
                    .arg(pk)
                    .arg(Dono(grupo, empresa))
                    .arg(codigo, descricao));
    }
    void Cliente(int pk, int codigo, const QString& nome) {
        Executa(u"insert into ENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGO, NOME, NOMEREDUZIDO, CLIENTE, "
                u"FORNECEDOR) values "
                "(%1, %2, %3, '%4', '%4', 'S', 'N')"_s.arg(pk)
                    .arg(cenario::kGrupoNorte)
                    .arg(codigo)
                    .arg(nome));
    }
    // The rows a lookup offers (its whole list, as the drop-down shows it), by the column given.
    static QStringList Oferecidos(TCvDbLookupComboBox* l, const QString& coluna) {
        l->DropDown();
        QStringList r;
        if (TClientDataSet* ds = l->DataSetLookup(); ds && ds->Active())
            for (ds->First(); !ds->Eof(); ds->Next())
                r << ds->FieldByName(coluna)->AsString();
        l->FechaLista(false);
        r.sort();
        return r;
    }
    // Company 3 (no group) selected: MARIA gets the right to it.
    void SelecionaAvulsa() {
        Executa(u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (63, 60, 3)"_s);
        Ambiente->PkEmpresa = cenario::kAvulsa;
        Ambiente->PkGrupoEmpresas = 0;
        AtualizaConfigFinan();
    }
};
