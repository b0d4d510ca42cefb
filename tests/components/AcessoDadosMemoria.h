/*
 * Keeps one table in memory and answers the toolbar's server calls from it: the opens copy rows
 * out into the caller's dataset, and AplicaAlteracoes writes the caller's rows back.
 * AbreTipoSelect and AplicaAlteracoes share abertos_, the keys last handed out, which tells a row
 * the user deleted from one that was not opened. Transactions are only counted, so a rollback
 * undoes nothing in Tabela. Opens and saves move Tabela's cursor, and the opens also change its
 * index, so its current row means nothing between calls.
 */
#pragma once
// The toolbar's server access over an in-memory table (PK, CODIGO, NOME), for the tests of the
// toolbar, its buttons and the search window without a server. TipoSelect orders by CODIGO; the
// key list holds every row; a command with "PK > n" returns only the keys above n.
#include "components/CLibAcessoDadosToolBar.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>
#include <QStringList>
#include <set>

using namespace Qt::StringLiterals;

class AcessoDadosMemoria : public TCvAcessoDados {
public:
    TClientDataSet Tabela;
    QStringList Comandos; // every command run on the generic provider
    int ProximoGenerator = 100;
    int Transacoes = 0, Commits = 0, Rollbacks = 0;
    bool FalhaAplicacao = false; // the server refuses the next save
    bool FalhaAbertura = false;  // the server is gone: every open fails
    bool Numeracao = false;
    QString Sql =
        u"select T.PK, T.CODIGO, T.NOME from TABELA T where (:TipoSelect = 4 or T.PK = :PK)"_s;

    AcessoDadosMemoria() {
        auto def = [](const char* n, TFieldType t, int s = 0) {
            TFieldDef d;
            d.Name = QString::fromLatin1(n);
            d.DataType = t;
            d.Size = s;
            return d;
        };
        Tabela.FieldDefs() = {def("PK", ftInteger), def("CODIGO", ftInteger), def("NOME", ftString, 40)};
        Tabela.CreateDataSet();
    }
    void Adiciona(int pk, int codigo, const QString& nome) {
        Tabela.Append();
        Tabela.FieldByName(u"PK")->SetAsInteger(pk);
        Tabela.FieldByName(u"CODIGO")->SetAsInteger(codigo);
        Tabela.FieldByName(u"NOME")->SetAsString(nome);
        Tabela.Post();
    }
    // The structure is copied only when ds has none, so fields a test defined itself survive.
    // Closing and creating again empties ds, so a second open does not add to the rows of the
    // first.
    void Prepara(TClientDataSet& ds) {
        if (ds.FieldDefs().empty()) {
            Tabela.CopyStructureTo(ds);
        }
        ds.Close();
        ds.CreateDataSet();
    }
    // The CODIGO index decides what first and last mean: with rows (PK 1, CODIGO 20) and (PK 2,
    // CODIGO 10), maPrimeiro opens PK 2. A key not found still gives an open, empty ds and returns
    // true, so the result does not tell whether a row came.
    bool AbreTipoSelect(TClientDataSet& ds, TModoAbertura Modo, int Pk) override {
        if (FalhaAbertura) throw Exception(u"Servidor não responde"_s);
        Prepara(ds);
        Tabela.SetIndexFieldNames(u"CODIGO"_s);
        bool achou = false;
        if (!Tabela.IsEmpty()) {
            if (Modo == maPrimeiro)
                Tabela.First(), achou = true;
            else if (Modo == maUltimo)
                Tabela.Last(), achou = true;
            else if (Modo == maPorPk)
                achou = Tabela.Locate(u"PK"_s, Pk);
        }
        if (achou) Tabela.CopyRecordTo(ds);
        // Without this the copied row would count as a pending insert of the user.
        ds.MergeChangeLog();
        ds.First();
        abertos_.clear();
        if (achou) abertos_.insert(ds.FieldByName(u"PK")->AsInteger());
        return ds.Active();
    }
    QString PegaSql(TClientDataSet&) override { return Sql; }
    void AbreComando(TClientDataSet& destino, TClientDataSet&, const QString& Comando) override {
        Comandos << Comando;
        destino.SetCommandText(Comando);
        Prepara(destino);
        // Starts below zero so that a command without the key filter returns the rows from PK 0
        // up.
        int acima = -1;
        const auto m = QRegularExpression(u"PK > (\\d+)"_s).match(Comando);
        if (m.hasMatch()) acima = m.captured(1).toInt();
        Tabela.SetIndexFieldNames(u"PK"_s);
        for (Tabela.First(); !Tabela.Eof(); Tabela.Next())
            if (Tabela.FieldByName(u"PK")->AsInteger() > acima) Tabela.CopyRecordTo(destino);
        destino.MergeChangeLog();
        destino.First();
    }
    void IniciaTransacao(TClientDataSet&) override { ++Transacoes; }
    // Saves by comparing keys: if PK 5 was opened and ds now holds only PK 7, then 7 is appended
    // and 5 deleted.
    int AplicaAlteracoes(TClientDataSet& ds) override {
        // Refused before a row is touched, so Tabela and abertos_ stay as they were.
        if (FalhaAplicacao) return 1;
        std::set<int> presentes;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int pk = ds.FieldByName(u"PK")->AsInteger();
            presentes.insert(pk);
            if (!Tabela.Locate(u"PK"_s, pk))
                Tabela.Append();
            else
                Tabela.Edit();
            // Values are matched by field name, so ds may order its fields differently but needs
            // each one Tabela has.
            for (int i = 0; i < Tabela.FieldCount(); ++i)
                Tabela.Fields(i)->SetValue(ds.FieldByName(Tabela.Fields(i)->FieldName())->Value());
            Tabela.Post();
        }
        for (int pk : abertos_)
            if (!presentes.count(pk) && Tabela.Locate(u"PK"_s, pk)) Tabela.Delete();
        abertos_ = presentes;
        ds.MergeChangeLog();
        return 0;
    }
    void CommitTransacao(TClientDataSet&) override { ++Commits; }
    void RollBackTransacao(TClientDataSet&) override { ++Rollbacks; }
    int LeGenerator(const QString&) override { return ProximoGenerator++; }
    bool NumeracaoAutomatica(const QString&) override { return Numeracao; }

private:
    std::set<int> abertos_;
};
