#include "server/pacote/PacoteServidor.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DeltaSurvey.h"
#include <map>

static_assert(int(ftDataSet) == TipoCampo::DataSet && int(ftBCD) == TipoCampo::BCD &&
                  int(ftBlob) == TipoCampo::Blob,
              "packet field types are numbered as the dataset layer numbers them");

namespace {
TFieldDef Definicao(const TColunaPacote& c) {
    TFieldDef d;
    d.Name = c.Nome;
    d.DataType = TFieldType(c.Tipo);
    d.Size = c.Tamanho;
    d.Precision = c.Precisao;
    d.Scale = c.Tipo == TipoCampo::Currency ? 4 : c.Escala;
    d.Required = c.Obrigatorio;
    d.ReadOnly = c.SomenteLeitura;
    d.Origin = c.Origem;
    // Expressions and joined columns are never written back.
    d.ProviderFlags = c.SomenteLeitura || c.Origem.isEmpty() ? 0 : uint8_t(pfInUpdate | pfInWhere);
    for (const auto& f : c.Filhas)
        d.ChildDefs.push_back(Definicao(f));
    return d;
}

TColunaPacote Coluna(const TFieldDef& d) {
    TColunaPacote c;
    c.Nome = d.Name;
    c.Tipo = int(d.DataType);
    c.Tamanho = d.Size;
    c.Precisao = d.Precision;
    c.Escala = d.Scale;
    c.Obrigatorio = d.Required;
    c.SomenteLeitura = d.ReadOnly || !d.IsUpdatable();
    c.Origem = d.Origin;
    for (const auto& f : d.ChildDefs)
        c.Filhas.push_back(Coluna(f));
    return c;
}

TValorDelta Valor(TFieldValue&& v) {
    TValorDelta r;
    r.Nulo = v.Null;
    r.Tipo = int16_t(v.Type);
    r.Escala = v.Scale;
    r.Inteiro = v.Int;
    r.Real = v.Float;
    r.Texto = std::move(v.Text);
    r.Bytes = std::move(v.Bytes);
    return r;
}

} // namespace

// The delta's bytes and field list, shared by the depths of one read delta.
struct TRaizDelta {
    QByteArray Bytes;
    std::vector<TFieldDef> Campos;
};

struct TNivelDelta {
    std::shared_ptr<const TRaizDelta> Raiz;
    const std::vector<TFieldDef>* Campos = nullptr;
};

namespace {

// Builds the rows of a delta as the walk meets them, each keeping where its values lie.
class TMontaLinhas final : public TDeltaVisitor {
public:
    TMontaLinhas(std::shared_ptr<const TRaizDelta> raiz, std::vector<TLinhaDelta>& linhas) {
        auto nivel = std::make_shared<TNivelDelta>();
        nivel->Raiz = std::move(raiz);
        nivel->Campos = &nivel->Raiz->Campos;
        pilha_.push_back({&linhas, std::move(nivel), {}});
    }
    void Row(int index, TUpdateKind kind, uint32_t oldPos, uint32_t newPos) override {
        TDepth& d = pilha_.back();
        d.Linhas->emplace_back(d.Nivel, index, int(kind), oldPos, newPos);
    }
    void BeginNested(int field) override {
        TDepth& d = pilha_.back();
        TLinhaDelta& mestre = d.Linhas->back();
        mestre.Aninhadas.emplace_back();
        // one depth description for all the nested rows of a field
        std::shared_ptr<const TNivelDelta>& filho = d.Filhos[field];
        if (!filho) {
            auto n = std::make_shared<TNivelDelta>();
            n->Raiz = d.Nivel->Raiz;
            n->Campos = &(*d.Nivel->Campos)[size_t(field)].ChildDefs;
            filho = std::move(n);
        }
        pilha_.push_back({&mestre.Aninhadas.back(), filho, {}});
    }
    void EndNested() override {
        pilha_.back().Linhas->shrink_to_fit();
        pilha_.pop_back();
    }

private:
    struct TDepth {
        std::vector<TLinhaDelta>* Linhas;
        std::shared_ptr<const TNivelDelta> Nivel;
        std::map<int, std::shared_ptr<const TNivelDelta>> Filhos;
    };
    std::vector<TDepth> pilha_;
};

class TEscritor : public IEscritorPacote {
public:
    TEscritor(std::vector<TFieldDef> defs, bool meta) : w_(std::move(defs), meta) {}
    void BeginRow() override { w_.BeginRow(); }
    void WriteNull() override { w_.WriteNull(); }
    void WriteInteger(int64_t v) override { w_.WriteInteger(v); }
    void WriteBoolean(bool v) override { w_.WriteBoolean(v); }
    void WriteFloat(double v) override { w_.WriteFloat(v); }
    void WriteScaled(int64_t raw) override { w_.WriteScaled(raw); }
    void WriteDateTime(double v) override { w_.WriteDateTime(v); }
    void WriteString(QStringView v) override { w_.WriteString(v); }
    void WriteBytes(const char* data, qsizetype size) override { w_.WriteBytes(data, size); }
    void BeginNested() override { w_.BeginNested(); }
    void EndNested() override { w_.EndNested(); }
    void EndRow() override { w_.EndRow(); }
    QByteArray Finish() override { return w_.Finish(); }

private:
    TPacketWriter w_;
};
} // namespace

extern "C" {
__attribute__((visibility("default"))) IEscritorPacote*
LumetraCriaEscritorPacote(const std::vector<TColunaPacote>* colunas, bool somenteMetadados, QString* erro) {
    try {
        std::vector<TFieldDef> defs;
        for (const auto& c : *colunas)
            defs.push_back(Definicao(c));
        return new TEscritor(std::move(defs), somenteMetadados);
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return nullptr;
}

__attribute__((visibility("default"))) bool LumetraLeDelta(const QByteArray* delta, TDeltaLido* lido,
                                                           QString* erro) {
    try {
        // The rows keep where their values lie in the delta's bytes (the caller has measured the
        // delta: see TMedidaDelta::GrandeDemais).
        auto raiz = std::make_shared<TRaizDelta>();
        raiz->Bytes = *delta;
        raiz->Campos = ReadPacketFields(raiz->Bytes);
        TMontaLinhas monta(raiz, lido->Linhas);
        VisitDelta(raiz->Bytes, monta);
        lido->Linhas.shrink_to_fit();
        for (const auto& f : raiz->Campos)
            lido->Colunas.push_back(Coluna(f));
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}

__attribute__((visibility("default"))) bool LumetraMedeDelta(const QByteArray* delta, TMedidaDelta* medida,
                                                             QString* erro) {
    try {
        const TDeltaSurvey m = SurveyDelta(*delta);
        medida->Bytes = delta->size();
        medida->Linhas = m.Rows;
        medida->Inclui = m.Inserts;
        medida->Altera = m.Modifies || m.Unmodified;
        medida->Exclui = m.Deletes;
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}

__attribute__((visibility("default"))) int LumetraColunasNivelDelta(const TNivelDelta* nivel) {
    return int(nivel->Campos->size());
}

__attribute__((visibility("default"))) bool LumetraAlteradoNivelDelta(const TNivelDelta* nivel, uint32_t pos,
                                                                      int campo) {
    try {
        return DeltaFieldChanged(nivel->Raiz->Bytes, nivel->Campos->size(), pos, campo);
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) bool LumetraValorNivelDelta(const TNivelDelta* nivel, uint32_t pos, int campo,
                                                                   bool novo, TValorDelta* valor, QString* erro) {
    try {
        *valor = Valor(novo ? ReadDeltaNewValue(nivel->Raiz->Bytes, *nivel->Campos, pos, campo)
                            : ReadDeltaOldValue(nivel->Raiz->Bytes, *nivel->Campos, pos, campo));
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}

__attribute__((visibility("default"))) bool LumetraLeCamposDelta(const QByteArray* delta,
                                                                 std::vector<TColunaPacote>* colunas, QString* erro) {
    try {
        for (const auto& f : ReadPacketFields(*delta))
            colunas->push_back(Coluna(f));
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}
}
