#pragma once

namespace zoz::data {

class DatabaseHelper;

// The school-sports association's teams, members and student pool (ass_team, ass_team_member,
// ass_student_pool); reaches the connection through DatabaseHelper at every call. Its
// operations come with the association's screens.
class AssTeamRepository
{
public:
    explicit AssTeamRepository(DatabaseHelper &helper)
        : m_helper(helper)
    {}

    DatabaseHelper &databaseHelper() const { return m_helper; }

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data
