#include "server/urDmLumetra.h"
#include "db/forms/FormsSistema.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibLoginServidor.h"
#include "server/LibSessoesUsuario.h"
#include "server/ModulosLumetra.h"
#include "server/URDMLib.h"
#include "server/urDmAbstractLumetra.h"

#include <QMutex>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// The rows of the program's forms that the database still lacks (a database of an earlier
// version) are added at the first login the server serves on it: the rights of a form the
// database does not know could neither be read nor granted. Rights already given stay as they are.
void AcrescentaFormsDoPrograma(TCvDataBase& db) {
    static QMutex mutex;
    static QSet<QString> feitos;
    const QMutexLocker trava(&mutex);
    if (feitos.contains(db.DatabaseName())) return;
    feitos.insert(db.DatabaseName());
    try {
        // one reading tells what is there; most databases lack nothing
        QSet<QString> presentes;
        {
            TCvTransaction tr(db, TransactionMode::ReadOnly);
            TCvQuery q;
            q.SetTransaction(&tr);
            q.SetSQL(u"select upper(trim(F.NOMEINTERNO)), upper(trim(C.NOMEINTERNO)) from FORMS F "
                     "left join COMPONENTES C on C.FK_FORMS = F.PK where F.FK_SISTEMAS = :S"_s);
            q.ParamByName(u"S").SetAsInteger(PkSistemaLumetra);
            for (q.Open(); !q.Eof(); q.Next()) {
                const QString form = q.Fields(0).AsString();
                presentes.insert(form);
                if (!q.Fields(1).IsNull()) presentes.insert(form + u'.' + q.Fields(1).AsString());
            }
            q.Close();
        }
        const QString script = ScriptFormsSistema(presentes);
        if (!script.isEmpty()) ExecuteSqlScript(db, script);
    } catch (const Exception& e) {
        // another server adding the same rows, or a user without the right to write them: the
        // upgrade is then left to lumetra-admin update-forms
        qWarning("%s", qUtf8Printable(e.Message()));
    }
}
} // namespace

TrDmLumetra::TrDmLumetra()
    : db_(std::make_shared<TCvDataBase>()), dbLeitura_(std::make_shared<TCvDataBase>()) {
    Name = u"rDmLumetra"_s;
    // The configuration file the host was given (--ini), fixed when the host loaded the library
    // (DllServerStarting); only a module built without a host names it here.
    GaranteArquivoIniDoHospedeiro(u"ServerLumetra.ini"_s);
    ConfiguraBancoDados(u"Server"_s, *db_, false);
    ConfiguraBancoLeitura(u"Server"_s, *dbLeitura_);
}

TrDmLumetra::~TrDmLumetra() {
    LiberaSessaoUsuario(Session().get());
    EncerraAutorizacao(Session().get());
}

std::unique_ptr<TRemoteDataModule> TrDmLumetra::CriaModuloFilho(const QString& propriedade) {
    const TModuloFilho* m = ModuloFilhoPorNome(propriedade);
    if (!m) throw Exception(u"Módulo remoto %1 não existe no servidor."_s.arg(propriedade));
    std::unique_ptr<TrDmAbstractLumetra> filho = CriaModulo(m->Classe);
    filho->SetSession(Session());
    filho->SetDefaultDataBase(db_);
    if (QStringView(m->Classe) == u"TRDMLib") filho->SetaDataBase();
    if (auto* lib = dynamic_cast<TRDMLib*>(filho.get())) lib->SetaBancoLeitura(dbLeitura_);
    return filho;
}

std::unique_ptr<IRemoteModule> TrDmLumetra::CreateChild(const QString& name, QString& error) noexcept {
    try {
        return CriaModuloFilho(name);
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

TLoginResult TrDmLumetra::Login(const QString& user, const QString& password,
                                const QString& address) noexcept {
    try {
        const TClienteDaVerificacao cliente(Session()->ClientGone.get());
        TLoginResult r = VerificaLogin()(*db_, user, password, address);
        if (r.Ok && !TemDireitoAoSistema(*db_, user.trimmed().toUpper()))
            return {false, 0, QString::fromUtf16(kUsuarioSemDireitoSistema)};
        // One user holds no more than the configured number of sessions at once.
        if (r.Ok) {
            const int limite = LimiteSessoesPorUsuario();
            if (!OcupaSessaoUsuario(Session().get(), r.PkUsuario, limite))
                return {false, 0, MensagemLimiteSessoes(user, limite)};
        }
        if (r.Ok) {
            // Children created from now on share this session object.
            EncerraAutorizacao(Session().get());
            Session()->Autenticado = true;
            Session()->PkUsuario = r.PkUsuario;
            Session()->NomeUsuario = user;
            Session()->Endereco = address;
            AcrescentaFormsDoPrograma(*db_);
            LeEmpresasNoLogin();
        }
        return r;
    } catch (const EDatabaseError& e) {
        // the attachment itself failed: the password was never checked
        if (!db_->Connected()) return LoginBancoNaoAberto(e);
        return {false, 0, e.Message()};
    } catch (const Exception& e) {
        return {false, 0, e.Message()};
    } catch (const std::exception& e) {
        return {false, 0, QString::fromUtf8(e.what())};
    }
}

void TrDmLumetra::LeEmpresasNoLogin() noexcept {
    try {
        LeEmpresasUsuario(*db_, *Session());
    } catch (const std::exception&) {
        // Not read now, read at the first check of a company.
        Session()->EmpresasDoUsuario = -1;
    }
}
