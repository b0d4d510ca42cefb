/*
 * Implements the root object of a client connection and the server object that offers it. One
 * table, kFilhos, feeds both ways to a child module: by property name through the root, and by
 * class id through the server's factories. The root configures a single database, Login fills the
 * session, and children made by the root share both.
 */
#include "server/corvane/urDmCorvaneEmpresarial.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/ServerConfig.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibLoginServidor.h"
#include "server/ModulosLumetra.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include "server/corvane/urDmFormularios.h"

using namespace Qt::StringLiterals;

namespace {

// Cria is a plain function pointer, which lambdas without captures convert to, so the table needs
// no objects of its own.
struct TFilhoCorvane {
    const char16_t* Propriedade;
    const char16_t* CoClasse;
    const char16_t* ClassId;
    std::unique_ptr<TrDmAbstractLumetra> (*Cria)();
};

// The lambdas name the base type explicitly because a function pointer's return type has to match
// exactly. A new entry is picked up by CriaModuloFilho and by the server's factories without
// further changes.
const TFilhoCorvane kFilhos[] = {
    {u"DMImpressaoFormularios", u"RDMImpressaoFormularios", u"{917209F9-2E00-41C7-A823-1E76F2C05A01}",
     [] { return std::unique_ptr<TrDmAbstractLumetra>(std::make_unique<TRDMImpressaoFormularios>()); }},
    {u"DMCadConfiguracaoFormularios", u"RDMCadConfiguracaoFormularios",
     u"{917209F9-2E00-41C7-A823-1E76F2C05A02}",
     [] { return std::unique_ptr<TrDmAbstractLumetra>(std::make_unique<TRDMCadConfiguracaoFormularios>()); }},
};

} // namespace

TRDMCorvaneEmpresarial::TRDMCorvaneEmpresarial() : db_(std::make_shared<TCvDataBase>()) {
    Name = u"RDMCorvaneEmpresarial"_s;
    // The database and its settings are those of ServerLumetra: the file the host was given.
    GaranteArquivoIniDoHospedeiro(u"ServerLumetra.ini"_s);
    // Comes after the file has been settled, since the section Server is read from it.
    ConfiguraBancoDados(u"Server"_s, *db_, false);
}

TRDMCorvaneEmpresarial::~TRDMCorvaneEmpresarial() = default;

// Compares without regard to capitals, so "dmimpressaoformularios" finds the first entry. An
// unknown name throws, and CreateChild turns that into text.
std::unique_ptr<TRemoteDataModule> TRDMCorvaneEmpresarial::CriaModuloFilho(const QString& propriedade) {
    for (const TFilhoCorvane& f : kFilhos) {
        if (propriedade.compare(QStringView(f.Propriedade), Qt::CaseInsensitive) != 0) continue;
        std::unique_ptr<TrDmAbstractLumetra> filho = f.Cria();
        // Session and database go in before the child is handed out, so it starts with the user
        // and the connection of its root.
        filho->SetSession(Session());
        filho->SetDefaultDataBase(db_);
        return filho;
    }
    throw Exception(u"Módulo remoto %1 não existe no servidor."_s.arg(propriedade));
}

// Exceptions stop here: a failure returns null with its message in error, and on success error is
// left untouched.
std::unique_ptr<IRemoteModule> TRDMCorvaneEmpresarial::CreateChild(const QString& name,
                                                                   QString& error) noexcept {
    try {
        return CriaModuloFilho(name);
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

TLoginResult TRDMCorvaneEmpresarial::Login(const QString& user, const QString& password,
                                           const QString& address) noexcept {
    try {
        const TClienteDaVerificacao cliente(Session()->ClientGone.get());
        TLoginResult r = VerificaLogin()(*db_, user, password, address);
        // The same users as ServerLumetra's: those with the right to its system.
        if (r.Ok && !TemDireitoAoSistema(*db_, user.trimmed().toUpper()))
            return {false, 0, QString::fromUtf16(kUsuarioSemDireitoSistema)};
        // The session changes only after both the password and the system right have passed. For a
        // user typed as " ana " the right is looked up as "ANA", while the session keeps the name
        // as typed.
        if (r.Ok) {
            Session()->Autenticado = true;
            Session()->PkUsuario = r.PkUsuario;
            Session()->NomeUsuario = user;
            Session()->Endereco = address;
            // Has its own try so that a failure to read the companies does not reach the outer
            // handlers and refuse a user already accepted.
            try {
                LeEmpresasUsuario(*db_, *Session());
            } catch (const std::exception&) {
                Session()->EmpresasDoUsuario = -1; // read at the first check of a company
            }
        }
        return r;
    } catch (const EDatabaseError& e) {
        // the attachment itself failed: the password was never checked
        if (!db_->Connected()) return LoginBancoNaoAberto(e);
        // The database is connected, so a statement failed rather than the connection, and its
        // message becomes the reason for refusal.
        return {false, 0, e.Message()};
    } catch (const Exception& e) {
        return {false, 0, e.Message()};
    } catch (const std::exception& e) {
        return {false, 0, QString::fromUtf8(e.what())};
    }
}

// The static object is built once, on the first call, and returned by reference from then on.
TComServer& ServidorCorvaneEmpresarial() {
    static TComServer servidor = [] {
        TComServer s(u"ServerCorvaneEmpresarial"_s, QString::fromUtf16(kTypeLibCorvane));
        for (const TFilhoCorvane& f : kFilhos) {
            // Copies the function pointer so that the factory holds its own value and not a
            // reference to the loop variable.
            auto cria = f.Cria;
            // This factory only constructs the child; session and database are set in
            // CriaModuloFilho.
            s.Add(QString::fromUtf16(f.CoClasse), QString::fromUtf16(f.ClassId),
                  [cria] { return std::unique_ptr<IRemoteModule>(cria()); });
        }
        s.Add(u"RDMCorvaneEmpresarial"_s, QString::fromUtf16(kClassIdRaizCorvane),
              [] { return std::make_unique<TRDMCorvaneEmpresarial>(); });
        return s;
    }();
    return servidor;
}
