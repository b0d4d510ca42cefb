#pragma once
// Databases of earlier releases for the upgrade tests, and what an upgraded database is compared
// by. A release is a list under tests/fixtures/atualizacao/ of the scripts its new database ran,
// in order, each with the SHA-1 of its text: a script whose text is still the release's is read
// from the tree, any other from the fixture folders that keep the release's copy. Building one
// takes seconds, so the database is kept in the build folder (named by a hash of its scripts) and
// each test works on a copy of it.
#include "BancoTeste.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace versaoteste {

struct ScriptVersao {
    QString nome;
    QString texto;
};

// The fixtures of the upgrade tests (ending in "/").
QString PastaFixtures();

// The scripts of the release listed in `lista` (a file of PastaFixtures()), in order: each read
// from the first of `pastas` (folders of PastaFixtures()) whose copy (NAME, or NAME.z compressed as
// qCompress writes it) has the listed SHA-1, else from
// the tree when its text is the release's; "-" is the program's list of forms. Then the clerk's
// data of `dados` (files of PastaFixtures()), as they are. Throws when a script's text is found
// nowhere.
std::vector<ScriptVersao> ScriptsDaVersao(const QString& lista, const QStringList& pastas,
                                          const QStringList& dados);

// A copy of a database made by the scripts of a release, dropped with its folder at the end.
class BancoVersao {
public:
    BancoVersao(const QString& nome, const std::vector<ScriptVersao>& scripts);
    ~BancoVersao();
    BancoVersao(const BancoVersao&) = delete;
    BancoVersao& operator=(const BancoVersao&) = delete;
    const QString& Caminho() const { return caminho_; }

private:
    QTemporaryDir dir_;
    QString caminho_;
};

// Opens the database as its owner.
void Abre(TCvDataBase& db, const QString& caminho);

// The metadata the server's statements depend on, one sorted list per kind of object: columns with
// their types, keys, references, checks, indexes with their columns, procedures and their
// parameters, triggers, functions, generators, exceptions and rights, each with its source.
// Index statistics and generator values are the data's, not the metadata's.
QMap<QString, QStringList> Metadados(TCvDataBase& db);

// What one database has that the other lacks, a few lines of each kind.
std::string Diferencas(const QMap<QString, QStringList>& atualizado, const QMap<QString, QStringList>& novo);

// Every table's rows and the sum of each of its money columns (the scaled numbers), as text.
QMap<QString, QString> LinhasESomas(TCvDataBase& db);

// Tables that the upgrade fills with the data this release delivers (an occurrence kind, the
// delivered layouts with their areas, fields, codes and reasons, the record of the steps): they
// keep every row they had.
const QStringList& TabelasEntregues();

} // namespace versaoteste
