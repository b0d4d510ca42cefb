/*
 * Rebuilds a database as an older version had it and reads databases back as text, so that an
 * updated one can be compared with a new one. ScriptsDaVersao gathers the scripts of a version,
 * accepting a listed text only when its hash matches, and BancoVersao runs them in order into a
 * model database and works on a copy of it. After Abre connects, Metadados describes the schema
 * and LinhasESomas the contents. Diferencas then turns two such descriptions into a short message,
 * empty when nothing differs.
 */
#include "BancoVersao.h"

#include "platform/firebird/Script.h"

#include <QFile>

namespace versaoteste {

using dbteste::Consulta;

namespace {

QString LeArquivo(const QString& caminho) {
    // An unreadable fixture throws, since an empty text would pass for an empty script.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw EDatabaseError(u"fixture ilegível: "_s + caminho);
    return QString::fromUtf8(f.readAll());
}

// A large text kept compressed (as qCompress writes it: its size in four bytes, then zlib).
QString LeArquivoComprimido(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw EDatabaseError(u"fixture ilegível: "_s + caminho);
    const QByteArray texto = qUncompress(f.readAll());
    // qUncompress gives an empty array for damaged data, so empty means failure here; a compressed
    // fixture with no text at all is refused too.
    if (texto.isEmpty()) throw EDatabaseError(u"fixture comprimida ilegível: "_s + caminho);
    return QString::fromUtf8(texto);
}

// The hash is taken over the decoded text put back into UTF-8 and written in lower-case hex. The
// comparison is case-sensitive, so the list must use lower case as well.
QString Sha1(const QString& texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// Ends in a slash because callers append names directly; the folders given in `pastas` need their
// own final slash for the same reason.
QString PastaFixtures() {
    return QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/atualizacao/");
}

// Each line of the list is a script name, one space and its SHA-1, and the scripts come out in the
// list's order. A text is looked for first among the kept copies, folder by folder, and then in
// the current scripts.
std::vector<ScriptVersao> ScriptsDaVersao(const QString& lista, const QStringList& pastas,
                                          const QStringList& dados) {
    std::vector<ScriptVersao> scripts;
    for (const QString& linha : LeArquivo(PastaFixtures() + lista).split(u'\n')) {
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const QStringList partes = linha.split(u' ');
        const QString nome = partes.at(0);
        const QString hash = partes.at(1);
        // A dash in place of the hash takes the forms script as it is today, with no check against
        // the old version.
        if (hash == u"-"_s) {
            scripts.push_back({nome, LeScriptBancoDados(QString::fromLatin1(ScriptFormsBancoDados))});
            continue;
        }
        QString texto;
        bool achado = false;
        for (const QString& pasta : pastas) {
            // Only the last part of the name is used, so a script listed as "a/b.sql" is kept as
            // "b.sql", or "b.sql.z" when compressed. The plain copy wins when both exist.
            const QString copia = PastaFixtures() + pasta + nome.section(u'/', -1);
            if (QFile::exists(copia))
                texto = LeArquivo(copia);
            else if (QFile::exists(copia + u".z"_s))
                texto = LeArquivoComprimido(copia + u".z"_s);
            else
                continue;
            // A copy with another hash does not end the search: the next folder may hold the text
            // this version had.
            if ((achado = Sha1(texto) == hash)) break;
        }
        // A script unchanged since that version needs no kept copy, because the current text still
        // gives the listed hash.
        if (!achado) {
            texto = LeScriptBancoDados(u":/db/"_s + nome);
            achado = Sha1(texto) == hash;
        }
        if (!achado)
            throw EDatabaseError(
                u"%1 mudou desde a versão de %2: guarde o texto dela em %3 (git show <versão>:db/%1)"_s.arg(
                    nome, lista, pastas.value(0)));
        scripts.push_back({nome, texto});
    }
    // Data files follow the whole schema, since they fill its tables, and are taken without a hash
    // check.
    for (const QString& d : dados)
        scripts.push_back({d, LeArquivo(PastaFixtures() + d)});
    return scripts;
}

// Names and texts in order make the model's hash, so an edited, renamed or moved script gives
// another model. The creation options inside the builder are not part of it: changing them alone
// leaves the hash as it was.
BancoVersao::BancoVersao(const QString& nome, const std::vector<ScriptVersao>& scripts) {
    // Comes before any database call, because the engine takes its lock folder from the
    // environment when it starts.
    dbteste::GaranteLockFirebird();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const ScriptVersao& s : scripts) {
        hash.addData(s.nome.toUtf8());
        hash.addData(s.texto.toUtf8());
    }
    const QString modelo = modelobanco::Modelo(QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/db/modelos"),
                                               nome, hash.result(), [&scripts](const QString& provisorio) {
                                                   NewDatabaseOptions novo;
                                                   // Without forced writes the build is faster but may
                                                   // not survive a crash, which is acceptable for a
                                                   // file that can be built again.
                                                   novo.forcedWrites = false;
                                                   CreateDatabase(provisorio, novo);
                                                   TCvDataBase db;
                                                   Abre(db, provisorio);
                                                   // Later scripts rely on the objects of earlier ones,
                                                   // so the order of the vector must be kept.
                                                   for (const ScriptVersao& s : scripts) {
                                                       ScriptOptions o;
                                                       o.scriptName = s.nome;
                                                       ExecuteSqlScript(db, s.texto, o);
                                                   }
                                                   return true;
                                               });
    caminho_ = dir_.filePath(nome + u".fdb"_s);
    if (!modelobanco::CopiaModelo(modelo, caminho_))
        throw EDatabaseError(u"cópia do modelo falhou: "_s + modelo);
}

BancoVersao::~BancoVersao() {
    // An exception leaving a destructor would end the test process, so a failed drop is ignored.
    try {
        DropDatabase(caminho_);
    } catch (...) {
    }
}

void Abre(TCvDataBase& db, const QString& caminho) {
    db.SetDatabaseName(caminho);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    db.Open();
}

// Gives one sorted list of lines per kind of object, each line holding the name and the properties
// compared. Column positions are not among them, so a column added at the end by an update equals
// one declared in the middle.
QMap<QString, QStringList> Metadados(TCvDataBase& db) {
    // Catalog names are padded with blanks, hence the trims, and one NULL would turn a whole
    // concatenated line into NULL, hence the coalesces. A nullable NUMERIC(15,2) column X of table
    // T reads "T.X 16/1/8/15/-2/0///0": type, subtype, length, precision, scale, null flag,
    // default, computed source and relation type. NOT NULL constraints are skipped because their
    // generated names depend on creation order; the null flag of the column already covers them.
    const QMap<QString, QString> consultas = {
        {u"colunas"_s, uR"(select trim(RF.RDB$RELATION_NAME) || '.' || trim(RF.RDB$FIELD_NAME) || ' ' ||
  F.RDB$FIELD_TYPE || '/' || coalesce(F.RDB$FIELD_SUB_TYPE, 0) || '/' || coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) || '/' ||
  coalesce(F.RDB$FIELD_PRECISION, 0) || '/' || coalesce(F.RDB$FIELD_SCALE, 0) || '/' || coalesce(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) ||
  '/' || coalesce(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE, '') || '/' || coalesce(F.RDB$COMPUTED_SOURCE, '') || '/' ||
  coalesce(R.RDB$RELATION_TYPE, 0)
from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
  join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"restricoes"_s,
         uR"(select trim(C.RDB$CONSTRAINT_NAME) || ' ' || trim(C.RDB$CONSTRAINT_TYPE) || ' ' ||
  trim(C.RDB$RELATION_NAME) || ' ' || coalesce(trim(C.RDB$INDEX_NAME), '') || ' ' ||
  coalesce((select trim(F.RDB$CONST_NAME_UQ) || ' ' || trim(F.RDB$UPDATE_RULE) || ' ' || trim(F.RDB$DELETE_RULE)
            from RDB$REF_CONSTRAINTS F where F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME), '') || ' ' ||
  coalesce((select list(T.RDB$TRIGGER_SOURCE) from RDB$CHECK_CONSTRAINTS K join RDB$TRIGGERS T
            on T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME where K.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME
            and C.RDB$CONSTRAINT_TYPE = 'CHECK'), '')
from RDB$RELATION_CONSTRAINTS C join RDB$RELATIONS R on R.RDB$RELATION_NAME = C.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and C.RDB$CONSTRAINT_TYPE <> 'NOT NULL')"_s},
        {u"indices"_s, uR"(select trim(I.RDB$INDEX_NAME) || ' ' || trim(I.RDB$RELATION_NAME) || ' ' ||
  coalesce(I.RDB$UNIQUE_FLAG, 0) || coalesce(I.RDB$INDEX_TYPE, 0) || coalesce(I.RDB$INDEX_INACTIVE, 0) || ' ' ||
  coalesce(I.RDB$EXPRESSION_SOURCE, '') || ' ' ||
  coalesce((select list(X.SEGMENTO) from (select trim(S.RDB$FIELD_NAME) || ':' || S.RDB$FIELD_POSITION as SEGMENTO
            from RDB$INDEX_SEGMENTS S where S.RDB$INDEX_NAME = I.RDB$INDEX_NAME
            order by S.RDB$FIELD_POSITION) X), '')
from RDB$INDICES I where coalesce(I.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"procedimentos"_s, uR"(select trim(RDB$PROCEDURE_NAME) || ' ' || coalesce(RDB$PROCEDURE_SOURCE, '')
from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"parametros"_s, uR"(select trim(P.RDB$PROCEDURE_NAME) || '.' || trim(P.RDB$PARAMETER_NAME) || ' ' ||
  P.RDB$PARAMETER_TYPE || '/' || P.RDB$PARAMETER_NUMBER || '/' || F.RDB$FIELD_TYPE || '/' ||
  coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) || '/' || coalesce(F.RDB$FIELD_SCALE, 0)
from RDB$PROCEDURE_PARAMETERS P join RDB$FIELDS F on F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE
where coalesce(P.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"gatilhos"_s,
         uR"(select trim(RDB$TRIGGER_NAME) || ' ' || coalesce(trim(RDB$RELATION_NAME), '') || ' ' ||
  RDB$TRIGGER_TYPE || '/' || RDB$TRIGGER_SEQUENCE || '/' || coalesce(RDB$TRIGGER_INACTIVE, 0) || ' ' ||
  coalesce(RDB$TRIGGER_SOURCE, '')
from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"funcoes"_s, uR"(select trim(RDB$FUNCTION_NAME) || ' ' || coalesce(RDB$FUNCTION_SOURCE, '')
from RDB$FUNCTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"geradores"_s,
         u"select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"_s},
        {u"excecoes"_s, uR"(select trim(RDB$EXCEPTION_NAME) || ' ' || coalesce(RDB$MESSAGE, '')
from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"direitos"_s,
         uR"(select trim(RDB$USER) || ' ' || RDB$USER_TYPE || ' ' || trim(RDB$PRIVILEGE) || ' ' ||
  coalesce(RDB$GRANT_OPTION, 0) || ' ' || trim(RDB$RELATION_NAME) || ' ' || RDB$OBJECT_TYPE || ' ' ||
  coalesce(trim(RDB$FIELD_NAME), '')
from RDB$USER_PRIVILEGES where RDB$RELATION_NAME not starting with 'RDB$' and RDB$RELATION_NAME not starting with 'MON$'
  and RDB$RELATION_NAME not starting with 'SEC$')"_s},
    };
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QMap<QString, QStringList> m;
    for (auto it = consultas.cbegin(); it != consultas.cend(); ++it) {
        QStringList linhas;
        for (const dbteste::Linha& l : Consulta(tr, it.value()))
            linhas << l.at(0);
        // The queries have no order of their own, so sorting keeps the catalog's storage order out
        // of the result.
        linhas.sort();
        m.insert(it.key(), linhas);
    }
    return m;
}

// Expects the updated database in `a` and the new one in `b`, as the messages say. Only the kinds
// in `a` are visited, which suffices for two results of Metadados, as they have the same keys.
// Lines are compared by presence, so order and repetition do not count.
std::string Diferencas(const QMap<QString, QStringList>& a, const QMap<QString, QStringList>& b) {
    QStringList saida;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QStringList& outra = b.value(it.key());
        int n = 0;
        // The counter moves only for a missing line, so five of them show the first three, each
        // cut at 300 characters. An object that merely changed appears once on each side.
        for (const QString& l : it.value())
            if (!outra.contains(l) && n++ < 3)
                saida << u"%1 só no atualizado: %2"_s.arg(it.key(), l.left(300));
        n = 0;
        for (const QString& l : outra)
            if (!it.value().contains(l) && n++ < 3)
                saida << u"%1 só no novo: %2"_s.arg(it.key(), l.left(300));
    }
    return saida.join(u'\n').toStdString();
}

// Summarises each table as its row count followed by the sum of each decimal column: three rows
// adding up to 10.50 in VALOR give "3 VALOR=10.50".
QMap<QString, QString> LinhasESomas(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QMap<QString, QStringList> colunas;
    // Types 7, 8 and 16 are the integer storages, and a negative scale on them marks a
    // fixed-decimal column, whose sums are exact. Views and tables that are not ordinary
    // persistent ones are left out.
    for (const dbteste::Linha& l : Consulta(tr, uR"(select trim(R.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME),
  iif(F.RDB$FIELD_SCALE < 0 and F.RDB$FIELD_TYPE in (7, 8, 16), 1, 0)
from RDB$RELATIONS R left join RDB$RELATION_FIELDS RF on RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME
  left join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null and coalesce(R.RDB$RELATION_TYPE, 0) = 0)"_s)) {
        // Taking the entry before the test registers the table even when it has no decimal column,
        // so its rows are still counted.
        QStringList& c = colunas[l[0]];
        if (l[2] == u"1"_s) c << l[1];
    }
    QMap<QString, QString> r;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        QString sql = u"select cast(count(*) as varchar(20))"_s;
        // The sum is NULL for an empty table or a column with only NULLs; the dash keeps it from
        // wiping out the whole text and tells it apart from a sum of zero.
        for (const QString& c : it.value())
            sql += u" || ' %1=' || coalesce(cast(sum(%1) as varchar(30)), '-')"_s.arg(c);
        // An aggregate without grouping returns exactly one row even for an empty table, so the
        // first cell exists.
        r.insert(it.key(), Consulta(tr, sql + u" from "_s + it.key())[0][0]);
    }
    return r;
}

// Tables whose rows the update steps themselves deliver, so their counts may change without any
// loss of the user's data. The names are spelt as in the catalog and so match the keys of
// LinhasESomas.
const QStringList& TabelasEntregues() {
    static const QStringList tabelas = {u"CV_ATUALIZACOES"_s,         u"TIPOOCORRENCIARETORNOCNAB"_s,
                                        u"OCORRENCIASRETORNOCNAB"_s,  u"REJEICOESCNAB"_s,
                                        u"CONFIGURACAOREMESSACNAB"_s, u"AREAREMESSACNAB"_s,
                                        u"CAMPOSREMESSACNAB"_s,       u"CONFIGURACAORETORNOCNAB"_s,
                                        // the full names of the keys a step adds
                                        u"CV_NOMESCONSTRAINTS"_s,
                                        // report definitions a step delivers with their layouts
                                        u"SELECTSRELATORIOS"_s,       u"LAYOUTSCUSTOMIZADOS"_s,
                                        u"ORDEMRELATORIO"_s,          u"AREASRELATORIO"_s,
                                        u"CAMPOSRELATORIO"_s,         u"ACUMULADORESRELATORIO"_s};
    return tabelas;
}

} // namespace versaoteste
