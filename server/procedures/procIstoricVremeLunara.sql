-- The station's monthly means from the start month to the stop month, both
-- whole (sent as the month's first day): one row per month with days, dated
-- on its first day, in date order; DEN_C names the month and year.
--@dataStart varchar(10)
--@dataStop varchar(10)
SELECT substr(Data, 1, 7) || '-01' AS Data, ROUND(AVG(TempMedie), 1) AS TempMedie,
       CASE CAST(substr(Data, 6, 2) AS INTEGER)
           WHEN 1 THEN 'Ianuarie' WHEN 2 THEN 'Februarie' WHEN 3 THEN 'Martie' WHEN 4 THEN 'Aprilie'
           WHEN 5 THEN 'Mai' WHEN 6 THEN 'Iunie' WHEN 7 THEN 'Iulie' WHEN 8 THEN 'August'
           WHEN 9 THEN 'Septembrie' WHEN 10 THEN 'Octombrie' WHEN 11 THEN 'Noiembrie' ELSE 'Decembrie'
       END || ' ' || substr(Data, 1, 4) AS DEN_C
FROM TemperaturiZilnice
WHERE Data >= @dataStart AND Data < date(@dataStop, '+1 month')
GROUP BY substr(Data, 1, 7)
ORDER BY substr(Data, 1, 7);
