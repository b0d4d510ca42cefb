#include "apps/lumetra-admin/AdminTool.h"

#include "apps/lumetra-admin/PasswordInput.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordHash.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#ifdef LUMETRA_ADMIN_HAS_DB
#include "db/CriaBancoDados.h"
#endif

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <iostream>
#include <memory>
#include <optional>

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

// A refusal with the message for the user.
struct AdminError {
    QString message;
};

void Print(const QString& text) {
    std::cout << text.toStdString() << '\n';
}
void PrintError(const QString& text) {
    std::cerr << "lumetra-admin: " << text.toStdString() << '\n';
}

const char* const kUsage =
    "Uso: lumetra-admin COMANDO [opções]\n"
    "\n"
    "Comandos:\n"
    "  create-database CAMINHO [--demo]    cria um banco de dados novo (com os dados de demonstração)\n"
    "  add-user NOME [--code N] [--supervisor] [--inactive]\n"
    "                                      cadastra um usuário; a senha é pedida no terminal\n"
    "  set-password NOME                   troca a senha de um usuário\n"
    "  grant NOME system [--supervisor]    dá acesso ao sistema (como supervisor, com todos os direitos)\n"
    "  grant NOME company CODIGO           dá acesso à empresa de código CODIGO\n"
    "  grant NOME form FORM [--rights L]   dá direitos no formulário FORM; L: letras A (acesso),\n"
    "                                      I (inclui), E (altera), X (exclui), P (imprime); padrão AIEXP\n"
    "  grant NOME component FORM COMP [--disabled] [--hidden]\n"
    "                                      define se o componente COMP do formulário FORM fica\n"
    "                                      habilitado e visível para o usuário\n"
    "  list-users                          lista os usuários\n"
    "\n"
    "Banco de dados (todos os comandos menos create-database):\n"
    "  -d, --database CONEXAO   caminho do arquivo ou servidor:caminho\n"
    "  -c, --config ARQUIVO     ServerLumetra.ini: banco, usuário e senha da seção Server\n"
    "  --system SISTEMA         código ou nome do sistema (padrão: o único cadastrado)\n"
    "\n"
    "Senhas nunca são aceitas na linha de comando: são digitadas sem eco ou lidas da entrada padrão.\n";

struct Connection {
    QString name;
    QString user = UsuarioPadraoBanco();
    QString password = SenhaPadraoBanco();
};

Connection ConnectionFrom(const QCommandLineParser& p) {
    Connection c;
    if (p.isSet(QStringLiteral("config"))) {
        const QString file = p.value(QStringLiteral("config"));
        if (!QFileInfo::exists(file))
            throw AdminError{QStringLiteral("O arquivo de configuração %1 não existe.").arg(file)};
        const TIniFile ini(file);
        c.name = ini.ReadString(u"Server", u"ServerName");
        if (ini.ValueExists(u"Server", u"UserName")) c.user = ini.ReadString(u"Server", u"UserName");
        if (ini.ValueExists(u"Server", u"Password")) c.password = ini.ReadString(u"Server", u"Password");
    }
    if (p.isSet(QStringLiteral("database"))) c.name = p.value(QStringLiteral("database"));
    if (c.name.trimmed().isEmpty())
        throw AdminError{
            QStringLiteral("Informe o banco de dados (--database) ou o arquivo de configuração (--config).")};
    return c;
}

bool IsLocalPath(const QString& name) {
    // host:path and host/port:path name a server; anything else is a file of this machine.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'));
}

QString ExplainAttachError(const QString& name, const EDatabaseError& e) {
    if (e.HasGdsCode(335545107 /* already opened by another engine */) ||
        (e.HasGdsCode(FbGds::IoError) && e.Message().contains(QLatin1String("\"lock\""))))
        return QStringLiteral(
                   "O banco de dados %1 está em uso por outro processo (o servidor está rodando?). "
                   "Pare-o ou use um servidor Firebird (servidor:caminho).")
            .arg(name);
    if (IsLocalPath(name) && !QFileInfo::exists(name))
        return QStringLiteral("O banco de dados %1 não existe.").arg(name);
    return QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2").arg(name, e.Message());
}

void Open(TCvDataBase& db, const Connection& c) {
    db.SetDatabaseName(c.name);
    db.SetParams({QStringLiteral("User_Name=") + c.user, QStringLiteral("Password=") + c.password});
    try {
        db.Open();
    } catch (const EDatabaseError& e) {
        throw AdminError{ExplainAttachError(c.name, e)};
    }
}

// A query in the command's transaction.
struct Sql {
    explicit Sql(TCvTransaction& tr, const QString& text) {
        q.SetTransaction(&tr);
        q.SetSQL(text);
    }
    Sql& Bind(const char* name, const QVariant& v) {
        // Every marker of that name takes the value.
        for (TParam& p : q.Params())
            if (p.Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) p.SetValue(v);
        return *this;
    }
    // First column of the first row; nullopt when there is no row or it is null.
    std::optional<QVariant> Scalar() {
        q.Open();
        std::optional<QVariant> r;
        if (!q.Eof() && !q.Fields(0).IsNull()) r = q.Fields(0).AsVariant();
        q.Close();
        return r;
    }
    void Exec() { q.ExecSQL(); }
    TCvQuery q;
};

int NextKey(TCvTransaction& tr, const char* generator) {
    Sql s(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator)));
    return s.Scalar()->toInt();
}

struct User {
    int pk;
    QString name;
};

User FindUser(TCvTransaction& tr, const QString& name) {
    Sql s(tr, QStringLiteral("select PK, NOME from USUARIOS where upper(NOME) = upper(:NOME)"));
    s.Bind("NOME", name.trimmed());
    s.q.Open();
    if (s.q.Eof()) throw AdminError{QStringLiteral("Usuário %1 não cadastrado.").arg(name)};
    User u{s.q.Fields(0).AsInteger(), s.q.Fields(1).AsString()};
    s.q.Close();
    return u;
}

int FindSystem(TCvTransaction& tr, const QString& wanted) {
    Sql s(tr, QStringLiteral("select PK, CODIGO, DESCRICAO from SISTEMAS order by CODIGO"));
    QList<QPair<int, QString>> found;
    QStringList all;
    for (s.q.Open(); !s.q.Eof(); s.q.Next()) {
        const int pk = s.q.Fields(0).AsInteger();
        const QString code = s.q.Fields(1).AsString();
        const QString desc = s.q.Fields(2).AsString();
        all << QStringLiteral("%1 (%2)").arg(desc, code);
        if (wanted.isEmpty() || code == wanted.trimmed() ||
            desc.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            found.append({pk, desc});
    }
    s.q.Close();
    if (all.isEmpty()) throw AdminError{QStringLiteral("Nenhum sistema cadastrado no banco de dados.")};
    if (found.size() == 1) return found.front().first;
    if (wanted.isEmpty())
        throw AdminError{
            QStringLiteral("Informe o sistema com --system: %1.").arg(all.join(QStringLiteral(", ")))};
    throw AdminError{QStringLiteral("Sistema %1 não cadastrado. Sistemas: %2.")
                         .arg(wanted, all.join(QStringLiteral(", ")))};
}

// The user's link to a system, created when missing.
int UserSystemLink(TCvTransaction& tr, int user, int system, std::optional<bool> supervisor) {
    Sql find(tr,
             QStringLiteral("select PK from USUARIOSPORSISTEMA where FK_USUARIOS = :U and FK_SISTEMAS = :S"));
    find.Bind("U", user).Bind("S", system);
    if (auto pk = find.Scalar()) {
        if (supervisor) {
            Sql upd(tr, QStringLiteral("update USUARIOSPORSISTEMA set SUPERVISOR = :SUP where PK = :PK"));
            upd.Bind("SUP", *supervisor ? QStringLiteral("S") : QStringLiteral("N"))
                .Bind("PK", pk->toInt())
                .Exec();
        }
        return pk->toInt();
    }
    const int pk = NextKey(tr, "G_USUARIOSPORSISTEMA");
    Sql ins(tr, QStringLiteral("insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) "
                               "values (:PK, :U, :S, :SUP)"));
    ins.Bind("PK", pk).Bind("U", user).Bind("S", system);
    ins.Bind("SUP", supervisor.value_or(false) ? QStringLiteral("S") : QStringLiteral("N"));
    ins.Exec();
    return pk;
}

std::optional<QString> AskPassword(const QString& user) {
    auto pw = ReadPassword(QStringLiteral("Senha do usuário %1").arg(user), true);
    if (!pw) return std::nullopt;
    if (pw->isEmpty()) {
        PrintError(QStringLiteral("A senha não pode ser vazia."));
        return std::nullopt;
    }
    return pw;
}

// ---------------------------------------------------------------- commands

int CreateDatabaseCommand(const QCommandLineParser& p, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(QStringLiteral("create-database espera o caminho do banco novo."));
        return Usage;
    }
    const QString path = args[0];
    if (IsLocalPath(path) && QFileInfo::exists(path))
        throw AdminError{
            QStringLiteral("O arquivo %1 já existe; o comando não sobrescreve bancos de dados.").arg(path)};
#ifdef LUMETRA_ADMIN_HAS_DB
    OpcoesCriacaoBanco o;
    if (p.isSet(QStringLiteral("config"))) {
        // The new database's owner is the user the server will log in with.
        const QString file = p.value(QStringLiteral("config"));
        if (!QFileInfo::exists(file))
            throw AdminError{QStringLiteral("O arquivo de configuração %1 não existe.").arg(file)};
        const TIniFile ini(file);
        if (ini.ValueExists(u"Server", u"UserName")) o.usuario = ini.ReadString(u"Server", u"UserName");
        o.senha = ini.ValueExists(u"Server", u"Password") ? ini.ReadString(u"Server", u"Password")
                                                          : SenhaPadraoBanco();
    } else {
        o.senha = SenhaPadraoBanco();
    }
    o.dadosDemonstracao = p.isSet(QStringLiteral("demo"));
    try {
        CriaBancoDados(path, o);
    } catch (const EDatabaseError& e) {
        if (e.HasGdsCode(FbGds::IoError) && IsLocalPath(path) &&
            !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
            throw AdminError{
                QStringLiteral("Não foi possível criar %1: a pasta não existe ou não pode ser escrita.")
                    .arg(path)};
        throw AdminError{
            QStringLiteral("Não foi possível criar o banco de dados %1:\n%2").arg(path, e.Message())};
    }
    Print(QStringLiteral("Banco de dados criado: %1 (dono: %2)").arg(path, o.usuario));
    if (o.dadosDemonstracao)
        Print(QStringLiteral(
                  "Dados de demonstração incluídos. Usuário %1, senha \"%2\": troque-a com set-password.")
                  .arg(QLatin1String(UsuarioDemonstracao), o.senhaDemonstracao));
    return Ok;
#else
    (void)p;
    throw AdminError{
        QStringLiteral("Esta versão do lumetra-admin foi compilada sem os scripts do banco de dados; "
                       "não é possível criar bancos.")};
#endif
}

int AddUser(TCvDataBase& db, const QCommandLineParser& p, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(QStringLiteral("add-user espera o nome do usuário."));
        return Usage;
    }
    const QString name = args[0].trimmed();
    if (name.isEmpty() || name.size() > 20)
        throw AdminError{QStringLiteral("O nome do usuário deve ter de 1 a 20 caracteres.")};
    std::optional<int> code;
    if (p.isSet(QStringLiteral("code"))) {
        bool ok = false;
        code = p.value(QStringLiteral("code")).toInt(&ok);
        if (!ok || *code <= 0)
            throw AdminError{
                QStringLiteral("Código de usuário inválido: %1.").arg(p.value(QStringLiteral("code")))};
    }
    TCvTransaction tr(db);
    {
        Sql exists(tr, QStringLiteral("select PK from USUARIOS where upper(NOME) = upper(:NOME)"));
        exists.Bind("NOME", name);
        if (exists.Scalar()) throw AdminError{QStringLiteral("O usuário %1 já existe.").arg(name)};
    }
    if (code) {
        Sql used(tr, QStringLiteral("select NOME from USUARIOS where CODIGOUSUARIO = :C"));
        used.Bind("C", *code);
        if (auto other = used.Scalar())
            throw AdminError{
                QStringLiteral("O código %1 já é do usuário %2.").arg(*code).arg(other->toString())};
    } else {
        Sql max(tr, QStringLiteral("select coalesce(max(CODIGOUSUARIO), 0) + 1 from USUARIOS"));
        code = max.Scalar()->toInt();
    }
    const auto password = AskPassword(name);
    if (!password) return Failed;
    const int pk = NextKey(tr, "G_USUARIOS");
    Sql ins(tr, QStringLiteral(
                    "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SENHAHASH, SUPERVISORGERAL, ATIVO) "
                    "values (:PK, :NOME, :CODIGO, :HASH, :SUP, :ATIVO)"));
    ins.Bind("PK", pk).Bind("NOME", name).Bind("CODIGO", *code);
    ins.Bind("HASH", QString::fromLatin1(HashPassword(*password)));
    ins.Bind("SUP", p.isSet(QStringLiteral("supervisor")) ? QStringLiteral("S") : QStringLiteral("N"));
    ins.Bind("ATIVO", p.isSet(QStringLiteral("inactive")) ? QStringLiteral("N") : QStringLiteral("S"));
    ins.Exec();
    tr.Commit();
    Print(QStringLiteral("Usuário %1 cadastrado (código %2).").arg(name).arg(*code));
    return Ok;
}

int SetPassword(TCvDataBase& db, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(QStringLiteral("set-password espera o nome do usuário."));
        return Usage;
    }
    TCvTransaction tr(db);
    const User u = FindUser(tr, args[0]);
    const auto password = AskPassword(u.name);
    if (!password) return Failed;
    Sql upd(tr, QStringLiteral("update USUARIOS set SENHAHASH = :HASH where PK = :PK"));
    upd.Bind("HASH", QString::fromLatin1(HashPassword(*password))).Bind("PK", u.pk).Exec();
    tr.Commit();
    Print(QStringLiteral("Senha do usuário %1 alterada.").arg(u.name));
    return Ok;
}

int Grant(TCvDataBase& db, const QCommandLineParser& p, const QStringList& args) {
    if (args.size() < 2) {
        PrintError(
            QStringLiteral("grant espera o usuário e o tipo de direito (system, company, form, component)."));
        return Usage;
    }
    const QString kind = args[1].toLower();
    const QStringList rest = args.mid(2);
    TCvTransaction tr(db);
    const User u = FindUser(tr, args[0]);
    const int system = FindSystem(tr, p.value(QStringLiteral("system")));

    if (kind == QLatin1String("system")) {
        if (!rest.isEmpty()) {
            PrintError(QStringLiteral("grant NOME system não tem outros argumentos."));
            return Usage;
        }
        UserSystemLink(tr, u.pk, system, p.isSet(QStringLiteral("supervisor")));
        tr.Commit();
        Print(QStringLiteral("%1 tem acesso ao sistema%2.")
                  .arg(u.name, p.isSet(QStringLiteral("supervisor")) ? QStringLiteral(" como supervisor")
                                                                     : QString()));
        return Ok;
    }
    if (kind == QLatin1String("company")) {
        bool ok = false;
        const int code = rest.size() == 1 ? rest[0].toInt(&ok) : 0;
        if (!ok) {
            PrintError(QStringLiteral("grant NOME company espera o código da empresa."));
            return Usage;
        }
        Sql company(tr, QStringLiteral("select PK from EMPRESAS where CODIGO = :C"));
        company.Bind("C", code);
        const auto companyPk = company.Scalar();
        if (!companyPk) throw AdminError{QStringLiteral("Empresa de código %1 não cadastrada.").arg(code)};
        const int link = UserSystemLink(tr, u.pk, system, std::nullopt);
        Sql has(tr,
                QStringLiteral(
                    "select PK from EMPRESASUSUARIO where FK_USUARIOSPORSISTEMA = :L and FK_EMPRESAS = :E"));
        has.Bind("L", link).Bind("E", companyPk->toInt());
        if (!has.Scalar()) {
            Sql ins(tr, QStringLiteral("insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) "
                                       "values (:PK, :L, :E)"));
            ins.Bind("PK", NextKey(tr, "G_EMPRESASUSUARIO"))
                .Bind("L", link)
                .Bind("E", companyPk->toInt())
                .Exec();
        }
        tr.Commit();
        Print(QStringLiteral("%1 tem acesso à empresa %2.").arg(u.name).arg(code));
        return Ok;
    }
    if (kind == QLatin1String("form") || kind == QLatin1String("component")) {
        const int expected = kind == QLatin1String("form") ? 1 : 2;
        if (rest.size() != expected) {
            PrintError(kind == QLatin1String("form")
                           ? QStringLiteral("grant NOME form espera o nome do formulário.")
                           : QStringLiteral("grant NOME component espera o formulário e o componente."));
            return Usage;
        }
        const QString formName = rest[0];
        // Forms and components are known by their internal names (the objects' names).
        Sql form(tr, QStringLiteral(
                         "select PK from FORMS where FK_SISTEMAS = :S and upper(NOMEINTERNO) = upper(:N)"));
        form.Bind("S", system).Bind("N", formName);
        std::optional<QVariant> formPk = form.Scalar();
        if (!formPk) {
            const int pk = NextKey(tr, "G_FORMS");
            Sql ins(tr,
                    QStringLiteral("insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (:PK, :S, :N)"));
            ins.Bind("PK", pk).Bind("S", system).Bind("N", formName).Exec();
            formPk = pk;
        }
        const int link = UserSystemLink(tr, u.pk, system, std::nullopt);
        Sql fu(tr, QStringLiteral(
                       "select PK from FORMSUSUARIO where FK_USUARIOSPORSISTEMA = :L and FK_FORMS = :F"));
        fu.Bind("L", link).Bind("F", formPk->toInt());
        std::optional<QVariant> formUser = fu.Scalar();

        if (kind == QLatin1String("form")) {
            const QString rights = p.isSet(QStringLiteral("rights"))
                                       ? p.value(QStringLiteral("rights")).toUpper()
                                       : QStringLiteral("AIEXP");
            for (QChar c : rights)
                if (!QStringLiteral("AIEXP").contains(c))
                    throw AdminError{
                        QStringLiteral("Direito desconhecido '%1' em --rights (use A, I, E, X, P).").arg(c)};
            auto flag = [&](char c) {
                return rights.contains(QLatin1Char(c)) ? QStringLiteral("S") : QStringLiteral("N");
            };
            const QString sql =
                formUser
                    ? QStringLiteral(
                          "update FORMSUSUARIO set ACESSO = :A, INCLUE = :I, ALTERA = :E, EXCLUE = :X, "
                          "IMPRIME = :P where PK = :PK")
                    : QStringLiteral(
                          "insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, "
                          "ALTERA, EXCLUE, IMPRIME) values (:PK, :L, :F, :A, :I, :E, :X, :P)");
            Sql w(tr, sql);
            w.Bind("PK", formUser ? formUser->toInt() : NextKey(tr, "G_FORMSUSUARIO"));
            w.Bind("L", link).Bind("F", formPk->toInt());
            w.Bind("A", flag('A'))
                .Bind("I", flag('I'))
                .Bind("E", flag('E'))
                .Bind("X", flag('X'))
                .Bind("P", flag('P'));
            w.Exec();
            tr.Commit();
            Print(QStringLiteral("Direitos de %1 no formulário %2: %3.").arg(u.name, formName, rights));
            return Ok;
        }

        if (!formUser)
            throw AdminError{
                QStringLiteral("%1 não tem direitos no formulário %2: use antes grant %1 form %2.")
                    .arg(u.name, formName)};
        const QString compName = rest[1];
        Sql comp(tr,
                 QStringLiteral(
                     "select PK from COMPONENTES where FK_FORMS = :F and upper(NOMEINTERNO) = upper(:N)"));
        comp.Bind("F", formPk->toInt()).Bind("N", compName);
        std::optional<QVariant> compPk = comp.Scalar();
        if (!compPk) {
            const int pk = NextKey(tr, "G_COMPONENTES");
            Sql ins(tr, QStringLiteral(
                            "insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (:PK, :F, :N)"));
            ins.Bind("PK", pk).Bind("F", formPk->toInt()).Bind("N", compName).Exec();
            compPk = pk;
        }
        const QString enabled =
            p.isSet(QStringLiteral("disabled")) ? QStringLiteral("N") : QStringLiteral("S");
        const QString visible = p.isSet(QStringLiteral("hidden")) ? QStringLiteral("N") : QStringLiteral("S");
        Sql cu(tr,
               QStringLiteral(
                   "select PK from COMPONENTESUSUARIOS where FK_FORMSUSUARIO = :FU and FK_COMPONENTES = :C"));
        cu.Bind("FU", formUser->toInt()).Bind("C", compPk->toInt());
        if (auto existing = cu.Scalar()) {
            Sql upd(tr, QStringLiteral(
                            "update COMPONENTESUSUARIOS set HABILITADO = :H, VISIVEL = :V where PK = :PK"));
            upd.Bind("H", enabled).Bind("V", visible).Bind("PK", existing->toInt()).Exec();
        } else {
            Sql ins(tr,
                    QStringLiteral("insert into COMPONENTESUSUARIOS (PK, FK_FORMSUSUARIO, FK_COMPONENTES, "
                                   "HABILITADO, VISIVEL) values (:PK, :FU, :C, :H, :V)"));
            ins.Bind("PK", NextKey(tr, "G_COMPONENTESUSUARIOS")).Bind("FU", formUser->toInt());
            ins.Bind("C", compPk->toInt()).Bind("H", enabled).Bind("V", visible).Exec();
        }
        tr.Commit();
        Print(QStringLiteral("Componente %1.%2 para %3: %4, %5.")
                  .arg(formName, compName, u.name,
                       enabled == QLatin1String("S") ? QStringLiteral("habilitado")
                                                     : QStringLiteral("desabilitado"),
                       visible == QLatin1String("S") ? QStringLiteral("visível")
                                                     : QStringLiteral("invisível")));
        return Ok;
    }
    PrintError(QStringLiteral("Tipo de direito desconhecido: %1 (use system, company, form ou component).")
                   .arg(args[1]));
    return Usage;
}

int ListUsers(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    Sql s(tr, QStringLiteral("select u.CODIGOUSUARIO, u.NOME, u.SUPERVISORGERAL, u.ATIVO, "
                             "iif(u.SENHAHASH is null or u.SENHAHASH = '', 'N', 'S'), "
                             "(select list(trim(s.DESCRICAO) || trim(trailing from iif(us.SUPERVISOR = 'S', "
                             "' (supervisor)', '')), ', ') "
                             "   from USUARIOSPORSISTEMA us join SISTEMAS s on s.PK = us.FK_SISTEMAS "
                             "  where us.FK_USUARIOS = u.PK) "
                             "from USUARIOS u order by u.CODIGOUSUARIO, u.NOME"));
    QTextStream out(stdout);
    out << QStringLiteral("%1  %2  %3  %4  %5  %6\n")
               .arg(QStringLiteral("Código"), 6)
               .arg(QStringLiteral("Nome"), -20)
               .arg(QStringLiteral("Sup.geral"), -9)
               .arg(QStringLiteral("Ativo"), -5)
               .arg(QStringLiteral("Senha"), -5)
               .arg(QStringLiteral("Sistemas"));
    int count = 0;
    for (s.q.Open(); !s.q.Eof(); s.q.Next()) {
        auto yes = [&](int i) {
            return s.q.Fields(i).AsString() == QLatin1String("S") ? QStringLiteral("sim")
                                                                  : QStringLiteral("não");
        };
        out << QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                   .arg(s.q.Fields(0).AsString(), 6)
                   .arg(s.q.Fields(1).AsString(), -20)
                   .arg(yes(2), -9)
                   .arg(s.q.Fields(3).AsString() == QLatin1String("N") ? QStringLiteral("não")
                                                                       : QStringLiteral("sim"),
                        -5)
                   .arg(yes(4), -5)
                   .arg(s.q.Fields(5).AsString());
        ++count;
    }
    s.q.Close();
    out << QStringLiteral("%1 usuário(s).\n").arg(count);
    return Ok;
}

} // namespace

int RunAdmin(const QStringList& arguments) {
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOption({{QStringLiteral("d"), QStringLiteral("database")},
                 QStringLiteral("banco"),
                 QStringLiteral("conexao")});
    p.addOption({{QStringLiteral("c"), QStringLiteral("config")},
                 QStringLiteral("configuração"),
                 QStringLiteral("arquivo")});
    p.addOption({QStringLiteral("system"), QStringLiteral("sistema"), QStringLiteral("sistema")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("dados de demonstração")});
    p.addOption({QStringLiteral("supervisor"), QStringLiteral("supervisor")});
    p.addOption({QStringLiteral("inactive"), QStringLiteral("inativo")});
    p.addOption({QStringLiteral("code"), QStringLiteral("código"), QStringLiteral("n")});
    p.addOption({QStringLiteral("rights"), QStringLiteral("direitos"), QStringLiteral("letras")});
    p.addOption({QStringLiteral("disabled"), QStringLiteral("desabilitado")});
    p.addOption({QStringLiteral("hidden"), QStringLiteral("invisível")});
    p.addOption({QStringLiteral("password"), QStringLiteral("(recusada)"), QStringLiteral("senha")});
    p.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("ajuda")});
    if (!p.parse(arguments)) {
        PrintError(p.errorText());
        std::cerr << kUsage;
        return Usage;
    }
    const QStringList pos = p.positionalArguments();
    if (p.isSet(QStringLiteral("help")) || pos.isEmpty()) {
        (pos.isEmpty() && !p.isSet(QStringLiteral("help")) ? std::cerr : std::cout) << kUsage;
        return p.isSet(QStringLiteral("help")) ? Ok : Usage;
    }
    if (p.isSet(QStringLiteral("password"))) {
        PrintError(QStringLiteral(
            "Senhas não são aceitas na linha de comando (ficariam visíveis na lista de processos); "
            "digite-a quando pedida ou envie-a pela entrada padrão."));
        return Usage;
    }
    const QString command = pos[0];
    const QStringList args = pos.mid(1);
    try {
        if (command == QLatin1String("create-database")) return CreateDatabaseCommand(p, args);
        if (command != QLatin1String("add-user") && command != QLatin1String("set-password") &&
            command != QLatin1String("grant") && command != QLatin1String("list-users")) {
            PrintError(QStringLiteral("Comando desconhecido: %1").arg(command));
            std::cerr << kUsage;
            return Usage;
        }
        TCvDataBase db;
        Open(db, ConnectionFrom(p));
        if (command == QLatin1String("add-user")) return AddUser(db, p, args);
        if (command == QLatin1String("set-password")) return SetPassword(db, args);
        if (command == QLatin1String("grant")) return Grant(db, p, args);
        return ListUsers(db);
    } catch (const AdminError& e) {
        PrintError(e.message);
    } catch (const EDatabaseError& e) {
        if (e.SqlCode() == -204 || e.SqlCode() == -206)
            PrintError(QStringLiteral("O banco de dados não tem as tabelas do sistema (não foi criado pelo "
                                      "lumetra-admin?):\n") +
                       e.Message());
        else
            PrintError(e.Message());
    } catch (const Exception& e) {
        PrintError(e.Message());
    }
    return Failed;
}
